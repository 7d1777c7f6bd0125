/*
 * Moves a runner along each of two board curves from a start distance toward an end set by
 * SetEnds, and acts at every fixed step it passes. In preview mode each step leaves a record that
 * ages through the sparkle's frames until it is removed. In sweep mode each step sets off an
 * explosion and a 100-point bonus. Mode, speed and step are shared by both curves, so a Start on
 * one changes how the other moves. Init must succeed before Draw, and a curve whose end is zero or
 * less is skipped by Update.
 */
#include "game/play/track_sparkle.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/archive.h"
#include "engine/core/stream.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "game/app/game_app.h"
#include "game/app/sound_bank.h"
#include "game/play/board_screen.h"
#include "game/play/curve_path.h"

namespace {

// Init reserves this many records for each curve, and fails if either reservation fails.
constexpr int kReservedRecords = 20;
// Used only when loading, to refuse a record count larger than the bytes left in the stream.
constexpr int kRecordBytes = 12;
// Far more than a runner's speed over its step in any display mode (40 / 15 on 640x480).
constexpr int kMaxStepsPerUpdate = 256;
// Draw skips a record whose corner lies beyond this many pixels on either axis, which keeps the
// cast back to int in range.
constexpr int64_t kFarOff = 1 << 20;

}  // namespace

// Both modes' speeds and steps come from the layout table. The screen starts with the preview
// values and the sweep point parked at (-100, -100).
TrackSparkle::TrackSparkle(GameApp* application, BoardScreen* screen) : application_(application), screen_(screen)
{
    const LayoutTable& layout = application->GetLayoutTable();
    previewSpeed_ = layout.fixed[kLayoutPreviewSparkleSpeed];
    sweepSpeed_ = layout.fixed[kLayoutSweepSparkleSpeed];
    previewStep_ = layout.fixed[kLayoutPreviewSparkleStep];
    sweepStep_ = layout.fixed[kLayoutSweepSparkleStep];
    speed_ = previewSpeed_;
    step_ = previewStep_;
    sweepPoint_ = FixedVec2(Fixed::FromInt(-100), Fixed::FromInt(-100));
}

TrackSparkle::~TrackSparkle()
{
    application_->ReleaseSprite(sparkle_);
}

// Fails when the sprite cannot be acquired or has no frames. The half sizes centre each frame on
// its record in Draw, and the frame count is the age at which Update drops a record.
bool TrackSparkle::Init()
{
    if (!application_->AcquireSprite(sparkle_, "Sparkle") || sparkle_->GetFrameCount() < 1)
        return false;
    frameCount_ = sparkle_->GetFrameCount();
    Surface* first = sparkle_->GetFrame(0);
    halfWidth_ = first ? first->GetWidth() / 2 : 0;
    halfHeight_ = first ? first->GetHeight() / 2 : 0;
    for (SparkleRecordArray& records : records_)
        if (!records.Reserve(kReservedRecords))
            return false;
    return true;
}

// Each end is the curve's length minus a layout margin. A curve index the screen does not have
// keeps its previous end.
void TrackSparkle::SetEnds()
{
    if (!screen_)
        return;
    int count = screen_->GetCurveCount();
    for (int c = 0; c < kCurves && c < count; ++c) {
        CurvePath* curve = screen_->GetCurve(c);
        if (curve)
            end_[c] = curve->Length() - Fixed::FromInt(application_->GetLayoutTable().ints[kLayoutSparkleEndMargin]);
    }
}

// Stores the integer screen point of the distance, or (-400, -400) when there is no curve, and
// marks that distance as the last placed so the next step is measured from it.
void TrackSparkle::PlacePoint(int curve, Fixed distance)
{
    CurvePath* path = screen_ ? screen_->GetCurve(curve) : nullptr;
    FixedVec2 p = path ? path->TablePoint(distance, nullptr, nullptr)
                       : FixedVec2(Fixed::FromInt(-400), Fixed::FromInt(-400));
    SparkleRecord record;
    record.x = p.x.ToInt();
    record.y = p.y.ToInt();
    records_[curve].Append(record);
    lastPlaced_[curve] = distance;
}

// An out-of-range curve is ignored. A preview places its first point at the start itself; a sweep
// places nothing until Update steps past the start.
void TrackSparkle::Start(int curve, Fixed startDistance, int mode)
{
    if (curve < 0 || curve >= kCurves)
        return;
    records_[curve].Clear();
    active_[curve] = 1;
    runner_[curve] = lastPlaced_[curve] = startDistance;
    done_[curve] = 0;
    mode_ = mode;
    if (mode == kSweep) {
        step_ = sweepStep_;
        speed_ = sweepSpeed_;
        sweepAngle_ = Fixed();
        sweepRadius_ = application_->GetLayoutTable().fixed[kLayoutSweepRadius];
        sweepPoint_ = FixedVec2(Fixed::FromInt(-100), Fixed::FromInt(-100));
    } else {
        step_ = previewStep_;
        speed_ = previewSpeed_;
        PlacePoint(curve, startDistance);
    }
}

// With a rate above zero, Update adds the rate to the timer and restarts a preview whenever the
// timer passes the threshold. For example, a rate of 0.25 with the timer and threshold at 1
// restarts on updates 1, 5, 9 and so on.
void TrackSparkle::SetRepeat(int curve, Fixed rate, Fixed startDistance)
{
    if (curve < 0 || curve >= kCurves)
        return;
    repeatRate_[curve] = rate;
    repeatStart_[curve] = startDistance;
}

void TrackSparkle::EndPreviews()
{
    if (mode_ != kPreview)
        return;
    for (int c = 0; c < kCurves; ++c) {
        active_[c] = 0;
        records_[c].Clear();
    }
}

void TrackSparkle::Update()
{
    for (int c = 0; c < kCurves; ++c) {
        if (end_[c].raw <= 0)
            continue;
        // The repeat runs even while the curve is inactive, and before the runner moves, so a
        // restarted preview advances in the same update.
        if (repeatRate_[c].raw > 0) {
            repeatTimer_[c] += repeatRate_[c];
            if (repeatTimer_[c] > repeatThreshold_) {
                repeatTimer_[c] -= Fixed::FromInt(1);
                Start(c, repeatStart_[c], kPreview);
            }
        }
        if (!active_[c])
            continue;
        // The end action fires only on the update that brings the runner to its end, because
        // afterwards runner equals end and this test fails.
        if (runner_[c] < end_[c]) {
            runner_[c] += speed_;
            if (runner_[c] >= end_[c]) {
                runner_[c] = end_[c];
                if (mode_ == kSweep) {
                    if (SoundBank* bank = application_->GetSoundBank())
                        bank->Stop(kEndPopSound);
                } else if (screen_) {
                    screen_->OnSparkleAtHole(c);
                }
            }
        }
        // The step is at least one raw unit so a zeroed step cannot stall the walk, and a restored
        // record whose runner lies far ahead of its last point catches up over several updates.
        Fixed step = step_.raw > 0 ? step_ : Fixed::Raw(1);
        int steps = 0;
        // Walks from the last placed distance in whole steps that do not pass the runner. For
        // example, from 0 with runner 10 and step 4 it places at 4 and 8, and the remaining 2
        // waits for the next update.
        for (Fixed d = lastPlaced_[c]; d < runner_[c] && steps < kMaxStepsPerUpdate; ++steps) {
            d += step;
            if (d > runner_[c])
                break;
            if (mode_ == kPreview) {
                PlacePoint(c, d);
                continue;
            }
            // Each sweep step sets off an explosion on the track and a bonus offset by the sweep
            // radius, turned 15 degrees further than the previous step's.
            CurvePath* path = screen_ ? screen_->GetCurve(c) : nullptr;
            FixedVec2 p = path ? path->TablePoint(d, nullptr, nullptr) : FixedVec2();
            if (screen_)
                screen_->SpawnDelayedExplosion(p.x, p.y, 0);
            sweepAngle_ += Fixed::FromInt(15);
            if (sweepAngle_ >= Fixed::FromInt(360))
                sweepAngle_ -= Fixed::FromInt(360);
            Fixed ox, oy;
            if (TrigTable* trig = application_->GetRenderer())
                RotateAround(*trig, Fixed(), Fixed(), Fixed(), sweepRadius_, sweepAngle_, ox, oy, nullptr);
            if (screen_)
                screen_->AddPlainBonus((p.x + ox).ToInt(), (p.y + oy).ToInt(), 100);
            lastPlaced_[c] = d;
        }
        SparkleRecordArray& records = records_[c];
        // The loop walks backwards so that RemoveAt does not skip the record after a removed one.
        // With a fade rate of 1, each record shows each frame once before it is dropped.
        for (int i = records.Count() - 1; i >= 0; --i) {
            SparkleRecord* record = records.At(i);
            record->life += fadeRate_;
            if (record->life >= Fixed::FromInt(frameCount_))
                records.RemoveAt(i);
        }
        // A sweep ends when the runner reaches its end; a preview ends only when its last record
        // has faded, which may be later.
        if (mode_ == kSweep ? runner_[c] >= end_[c] : records.Count() == 0)
            active_[c] = 0;
    }
}

// Draws only in preview mode. Because the loop runs backwards, earlier records are drawn later,
// over the newer ones.
void TrackSparkle::Draw(Surface* surface)
{
    if (mode_ != kPreview || !surface || !sparkle_)
        return;
    for (int c = 0; c < kCurves; ++c) {
        if (!active_[c])
            continue;
        for (int i = records_[c].Count() - 1; i >= 0; --i) {
            const SparkleRecord* record = records_[c].At(i);
            int life = record->life.ToInt();
            Surface* image = life >= 0 && life < frameCount_ ? sparkle_->GetFrame(life) : nullptr;
            // A record read back from a damaged file may lie anywhere; one that far off shows nothing.
            const int64_t x = int64_t(record->x) - halfWidth_, y = int64_t(record->y) - halfHeight_;
            if (image && std::abs(x) <= kFarOff && std::abs(y) <= kFarOff)
                image->Draw(surface, int(x), int(y), image->GetWidth(), image->GetHeight(), 0, 0);
        }
    }
}

// Saving and loading go through the same fields in the same order, so any field added must go in
// both directions at once. The flags pass through bool locals because they are stored as bytes.
bool TrackSparkle::Serialize(Stream* stream, bool saving)
{
    Archive archive(stream, saving);
    for (Fixed* f : {&speed_, &previewSpeed_, &sweepSpeed_, &step_, &previewStep_, &sweepStep_, &fadeRate_,
                     &repeatThreshold_})
        archive.SerializeValue(f->raw);
    for (int c = 0; c < kCurves; ++c) {
        archive.SerializeValue(end_[c].raw);
        bool active = active_[c] != 0, done = done_[c] != 0;
        archive.SerializeBool(active);
        archive.SerializeBool(done);
        active_[c] = active;
        done_[c] = done;
        for (Fixed* f : {&runner_[c], &lastPlaced_[c], &repeatTimer_[c], &repeatRate_[c], &repeatStart_[c]})
            archive.SerializeValue(f->raw);
        // When saving, the count comes from the records; when loading, the stream replaces it.
        int32_t count = records_[c].Count();
        archive.SerializeValue(count);
        if (!archive.Succeeded())
            return false;
        if (!saving) {
            // Each record takes 12 bytes; a count the stream cannot hold is refused before growing.
            int64_t left = int64_t(stream->GetSize()) - stream->Tell();
            if (count < 0 || int64_t(count) * kRecordBytes > left)
                return false;
            records_[c].Clear();
        }
        for (int i = 0; i < count; ++i) {
            SparkleRecord record = saving ? *records_[c].At(i) : SparkleRecord();
            archive.SerializeValue(record.life.raw);
            archive.SerializeValue(record.x);
            archive.SerializeValue(record.y);
            if (!archive.Succeeded() || (!saving && !records_[c].Append(record)))
                return false;
        }
    }
    // The mode is kept as one flag, so any non-zero mode saved comes back as a sweep.
    bool sweep = mode_ != 0;
    archive.SerializeBool(sweep);
    mode_ = sweep ? kSweep : kPreview;
    archive.SerializeValue(sweepAngle_.raw);
    archive.SerializeValue(sweepRadius_.raw);
    archive.SerializeValue(sweepPoint_.x.raw);
    archive.SerializeValue(sweepPoint_.y.raw);
    return archive.Succeeded();
}

// Takes speeds, steps, radius and ends for the current size, keeping the current mode. The runner,
// last placed point and repeat start are mapped through along, so the walk resumes from the mapped
// last point. Records are cleared because their pixel points belong to the other size.
void TrackSparkle::CarryTo(const std::function<Fixed(int, Fixed)>& along)
{
    const LayoutTable& layout = application_->GetLayoutTable();
    previewSpeed_ = layout.fixed[kLayoutPreviewSparkleSpeed];
    sweepSpeed_ = layout.fixed[kLayoutSweepSparkleSpeed];
    previewStep_ = layout.fixed[kLayoutPreviewSparkleStep];
    sweepStep_ = layout.fixed[kLayoutSweepSparkleStep];
    speed_ = mode_ == kSweep ? sweepSpeed_ : previewSpeed_;
    step_ = mode_ == kSweep ? sweepStep_ : previewStep_;
    sweepRadius_ = layout.fixed[kLayoutSweepRadius];
    SetEnds();
    for (int c = 0; c < kCurves; ++c) {
        runner_[c] = along(c, runner_[c]);
        lastPlaced_[c] = along(c, lastPlaced_[c]);
        repeatStart_[c] = along(c, repeatStart_[c]);
        records_[c].Clear();
    }
}

void DeleteTrackSparkle(TrackSparkle*& sparkle)
{
    delete sparkle;
    sparkle = nullptr;
}
