/*
 * Shows the stage-complete screen. Create builds a still picture of the won level: its art or a
 * tiled nebula, with its holes. Each Update then darkens that picture, walks the frog through the
 * layout's waypoints and drives its scale, and DrawContent paints the picture, the HUD, the partly
 * typed texts and the frog. StartPhase gives each leg its velocity and, on the odd legs, a pulse
 * rate timed so that each full pulse reveals one more letter of that leg's text. Draw adds the
 * frog only on its own pass, so DrawCapture yields a frog-free picture; a key or press runs
 * Continue once, and Serialize restores a record only when it describes a walk of this screen
 * size.
 */
#include "game/screens/stage_complete_screen.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "engine/core/archive.h"
#include "engine/core/format_text.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/fill_lines.h"
#include "engine/graphics/font.h"
#include "engine/graphics/image_loader.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"
#include "engine/graphics/trig_table.h"
#include "engine/ui/string_table.h"
#include "game/app/game_app.h"
#include "game/app/game_events.h"
#include "game/app/game_helpers.h"
#include "game/app/profile_store.h"
#include "game/app/sound_bank.h"
#include "game/play/curve_file.h"
#include "game/play/curve_path.h"
#include "game/play/difficulty.h"
#include "game/play/game_hud.h"
#include "game/play/hole.h"
#include "game/tables/map_info.h"
#include "game/tables/progression.h"

namespace {

constexpr const char* kLayoutFile = "keloui.txt";
// One whole in the 16.16 fixed values held by scale_ and pulseRate_; the frog's scale never drops
// below it.
constexpr int32_t kScaleOne = 65536;
constexpr int32_t kScaleMax = 98304;  // 1.5
constexpr int32_t kGrowStep = 2621;   // 0.04
constexpr int32_t kShrinkStep = 66;   // 0.001
constexpr int32_t kTurnStep = 5;      // 0.02 degrees
constexpr int32_t kSlideRate = 3277;  // 0.05
// Added to dim_ each frame, so the dim reaches kDimMax (128) after 64 frames.
constexpr int kDimStep = 2;

// Where the level puts its holes at this size: each track's end. The profile keeps them as the
// size it was played at placed them, and every size shares the profile; its own stand where the
// tracks cannot be read.
void LevelHoleCentres(GameApp* app, const MapInfo& map, FixedVec2 (&out)[kBoardCurves])
{
    // Profile positions are filled in first, so a failure below still leaves a centre for every
    // curve; with no progress each centre is the origin.
    const ModeProgress* progress = CurrentProgressOf(app);
    for (int c = 0; c < kBoardCurves; ++c)
        out[c] = progress ? progress->holePositions[c] : FixedVec2();
    // With nothrow, a failed allocation returns early with the profile positions instead of
    // throwing.
    std::unique_ptr<CurvePath[]> curves(new (std::nothrow) CurvePath[kBoardCurves]);
    int count = 0;
    if (!curves || !map.art)
        return;
    for (int c = 0; c < kBoardCurves; ++c)
        curves[c].Bind(app);
    // LoadCurves sets count to the number of tracks it read; only those slots are overwritten, and
    // the rest keep the profile's position.
    if (LoadCurves(app, map.art, curves.get(), count).failed())
        return;
    // The point at a curve's full length is its end, where the level draws its hole.
    for (int c = 0; c < count && c < kBoardCurves; ++c)
        out[c] = curves[c].PointAt(curves[c].Length(), nullptr, nullptr);
}

}  // namespace

StageCompleteScreen::StageCompleteScreen(GameApp* app) : GameScreen(app)
{
    // Waypoints and the three leg speeds come from layout values before Create runs, so
    // WalksAtThisSize can compare a loaded record's speeds with this size's.
    for (int i = 0; i < kWaypoints; ++i)
        waypoints_[i] = FixedVec2(Fixed::FromInt(GameApp::LayoutInt(application_, kLayoutWalkX + i)),
                                  Fixed::FromInt(GameApp::LayoutInt(application_, kLayoutWalkY + i)));
    evenSpeed_ = Fixed::FromInt(GameApp::LayoutInt(application_, kLayoutEvenSpeed));
    oddSpeed_ = Fixed::FromInt(GameApp::LayoutInt(application_, kLayoutOddSpeed));
    lastSpeed_ = Fixed::FromInt(GameApp::LayoutInt(application_, kLayoutLastSpeed));
}

StageCompleteScreen::~StageCompleteScreen()
{
    // The background, its dimmed copy and the HUD are owned here; the frog sprite set was acquired
    // from the app and is handed back to it.
    DeleteAndNull(background_);
    DeleteAndNull(dimmed_);
    DeleteGameHud(hud_);
    if (GameApp* app = GetGameApp())
        app->ReleaseSprite(frogSet_);
}

bool StageCompleteScreen::Create()
{
    GameApp* app = GetGameApp();
    ModeProgress* progress = CurrentProgressOf(app);
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    // Any missing piece fails creation; the later steps use progress and display without checking
    // them again.
    if (!progress || !display || !LoadLayout(kLayoutFile, "root_stage_complete"))
        return false;
    SetRect(0, 0, display->GetWidth(), display->GetHeight());
    // Angle and nebula scroll carry on from the transition that brought this screen, so the frog
    // keeps its turn and the nebula lines up with the level's last frame.
    angle_ = app->GetTransition().angle;
    nebulaOffset_ = app->GetTransition().nebulaOffset;

    // The stage is already the next one; the picture is of the one just won.
    int stage = progress->stage;
    // Example: progress->stage 5 means stage 4 was won, so the map is AdventureStageMap(4). A
    // negative map, or one past the table, fails creation.
    int map = AdventureStageMap(stage - 1);
    if (map < 0 || map >= app->GetLevelTables().maps.Count())
        return false;
    const MapInfo& record = app->GetLevelTables().maps[map];
    if (!BuildBackground(record))
        return false;
    // The frog stands where the level had it, in this screen's pixels.
    float x = record.frogX, y = record.frogY;
    // The map gives the frog's place in design coordinates; MapDesignPoint converts them to this
    // display's coordinates, which are then held as Fixed.
    MapDesignPoint(DesignMappingOf(app), x, y);
    frog_ = FixedVec2(Fixed::FromDouble(x), Fixed::FromDouble(y));

    Font* font = app->GetMainFont();
    StringTable* table = app->GetLanguageTable();
    String caption;
    if (table)
        table->Lookup(caption, "STR_STAGE");
    String format;
    // The caption gets " %d" appended so that the door number of the finished stage follows it;
    // with no table, only the number is shown.
    String::Concat(format, caption, String(" %d"));
    stageText_ = FormatText(format.CStr(), {Adventure::DoorOfStage(stage - 1)});
    if (table)
        table->Lookup(completeText_, "STR_COMPLETE");
    int width = display->GetWidth();
    // Texts are centred horizontally: on a display 640 wide, a text 200 wide starts at x 220.
    // Without a font the width counts as 0 and the text starts at mid-screen.
    stageAt_ = Point{(width - (font ? font->MeasureText(stageText_.CStr()) : 0)) >> 1,
                     GameApp::LayoutInt(application_, kLayoutStageTextY)};
    completeAt_ = Point{(width - (font ? font->MeasureText(completeText_.CStr()) : 0)) >> 1,
                        GameApp::LayoutInt(application_, kLayoutCompleteTextY)};

    // The frame, caption and score of the game stay in place over the picture.
    DeleteGameHud(hud_);
    // Any HUD left by an earlier Create is deleted first, so running Create again does not keep
    // two.
    hud_ = new (std::nothrow) GameHud(app, nullptr);
    if (!hud_ || !hud_->Load())
        return false;
    hud_->RefreshLabels();

    // Every frame's draw needs the frog sprite set, so failing to get it fails creation.
    if (!app->AcquireSprite(frogSet_, "FrogAll"))
        return false;
    // The walk always begins at phase 0, from the level's frog position.
    phase_ = 0;
    StartPhase();
    return true;
}

// Paints the won level into the app's draw target and copies it into background_: the level art or
// the tiled nebula, then one hole per track at the centres LevelHoleCentres gives. Returns false,
// leaving no background, when the target, the image, a hole or the copy surface cannot be had.
bool StageCompleteScreen::BuildBackground(const MapInfo& map)
{
    GameApp* app = GetGameApp();
    Surface* target = app ? app->GetDrawTarget() : nullptr;
    if (!target)
        return false;
    // Both surfaces are dropped so a rebuild starts clean; otherwise dimmed_ would keep the old
    // picture.
    DeleteAndNull(background_);
    DeleteAndNull(dimmed_);
    String folder = app->GetImageFolder();
    String path;
    if (!map.nebula) {
        const char* art = map.art ? map.art : "";
        // Level art lives in a folder named after it, under the same name: art "x" loads
        // levels\x\x from the image folder.
        path.Format("%slevels\\%s\\%s", folder.CStr() ? folder.CStr() : "", art, art);
    } else {
        path.Format("%snebula", folder.CStr() ? folder.CStr() : "");
    }
    // The image list is switched off only around this one load and switched back on straight
    // after.
    app->SetImageListEnabled(false);
    LoadedValue<Surface*> loaded = LoadImage(app, path.CStr(), nullptr);
    app->SetImageListEnabled(true);
    // The unique_ptr owns the loaded image, so every return below frees it.
    std::unique_ptr<Surface> image(loaded.value);
    if (!image) {
        KeepLoadFailure(loaded.why);
        return false;
    }
    int w = image->GetWidth(), h = image->GetHeight();
    // Level art is drawn once at the origin. The nebula is tiled down the target from its scroll
    // offset, and a zero-sized image draws nothing rather than looping forever.
    if (!map.nebula) {
        image->Draw(target, 0, 0, w, h, 0, 0);
    } else if (w > 0 && h > 0) {
        // Tiled from the height the level had scrolled the nebula to.
        for (int y = nebulaOffset_.ToInt(); y < target->GetHeight(); y += h)
            for (int x = 0; x < target->GetWidth(); x += w)
                image->Draw(target, x, y, w, h, 0, 0);
    }
    image.reset();

    FixedVec2 holes[kBoardCurves];
    LevelHoleCentres(app, map, holes);
    ResourceEntry* pits = nullptr;
    // The hole sprite is optional: without it the half size is zero, and each hole is placed with
    // its top-left corner on its centre.
    app->AcquireSprite(pits, "Hole");
    Surface* pit = pits ? pits->GetFrame(0) : nullptr;
    FixedVec2 half = pit ? FixedVec2(Fixed::FromInt(pit->GetWidth() / 2), Fixed::FromInt(pit->GetHeight() / 2))
                         : FixedVec2();
    bool holesDrawn = true;
    // A board with two tracks gets two holes, otherwise one; the loop stops after the first hole
    // whose Init fails.
    for (int i = 0; i < (map.twoCurves ? 2 : 1) && holesDrawn; ++i) {
        Hole hole(app);
        holesDrawn = hole.Init();
        // Centred where the level left the track's end.
        const FixedVec2 centre = holes[i];
        // Top-left is the centre minus half the frame, and the size is twice the half: a 40x30
        // frame centred at (100,80) covers (80,65) to (120,95).
        hole.SetPositionAndSize(FixedVec2(centre.x - half.x, centre.y - half.y),
                                FixedVec2(half.x + half.x, half.y + half.y));
        hole.SetDrawingEnabled(true);
        hole.Draw(target, 0, 0);
    }
    // The hole sprite is released before any failure return, so the app does not keep holding it.
    app->ReleaseSprite(pits);
    if (!holesDrawn)
        return false;

    Surface* display = app->GetScreenSurface();
    background_ = CreateSurfaceSized(app, display->GetWidth(), display->GetHeight(), false);
    if (!background_)
        return false;
    // The copy is given a square of the target's longer side, for example 800 for an 800x600
    // target.
    int side = target->GetWidth() > target->GetHeight() ? target->GetWidth() : target->GetHeight();
    CopySurfaceOriented(app, target, background_, 0, 0, side, side);
    return true;
}

// Resets pulseRate_ and pulseCount_ on every phase; even phases end with a zero rate, so Update's
// grow branch drives their scale.
void StageCompleteScreen::StartPhase()
{
    // Phases out of range, kFinished among them, leave velocity and pulse as they were.
    if (phase_ < 0 || phase_ >= kWaypoints)
        return;
    // Leg 3 uses lastSpeed_, leg 1 uses oddSpeed_, and legs 0 and 2 use evenSpeed_.
    Fixed speed = phase_ == 3 ? lastSpeed_ : (phase_ & 1) ? oddSpeed_ : evenSpeed_;
    FixedVec2 target = waypoints_[phase_];
    // A purely vertical or horizontal leg gets the full speed on its one axis. The other axis gets
    // 0, which StepAxis treats as already arrived.
    if (frog_.x == target.x) {
        velocity_ = FixedVec2(Fixed(), speed);
    } else if (frog_.y == target.y) {
        velocity_ = FixedVec2(speed, Fixed());
    } else {
        FixedVec2 d(target.x - frog_.x, target.y - frog_.y);
        d.Normalize();
        // Components are kept positive because StepAxis picks the sign from the side the target
        // lies on. Example: direction (0.6, -0.8) at speed 5 gives (3, 4).
        velocity_ = FixedVec2(Fixed::Abs(d.x) * speed, Fixed::Abs(d.y) * speed);
    }
    pulseRate_ = Fixed16();
    pulseCount_ = 0;
    if (!(phase_ & 1))
        return;
    // Leg 1 reveals the stage caption and leg 3 the complete text.
    int length = static_cast<int>((phase_ == 1 ? stageText_ : completeText_).Length());
    // Only the leg's horizontal extent counts. A leg that does not head right gets no pulse, and
    // its text appears whole when the phase ends.
    int distance = (waypoints_[phase_].x - waypoints_[phase_ - 1].x).ToInt();
    if (length <= 0 || evenSpeed_.raw <= 0 || distance <= 0)
        return;
    // Half a pulse per character over the time the walk takes: the letters come with the beats.
    Fixed16 perLetter = Fixed16::Divide(Fixed16::FromInt(distance), Fixed16::FromInt(length));
    perLetter.raw >>= 1;
    // The shift by 8 puts the Fixed speed on Fixed16's scale, so beat is the number of frames per
    // half letter. Example: 200 px over 8 letters is 25 px a letter, 12.5 halved; at 2 px a frame,
    // beat is 6.25 frames.
    Fixed16 beat = Fixed16::Divide(perLetter, Fixed16::Raw(oddSpeed_.raw << 8));
    if (beat.raw <= 0)
        return;
    // The rate covers 1.0 to 1.5 in one beat and comes back in the next, so each full pulse spans
    // one letter's distance: here 0.5 / 6.25 = 0.08 a frame.
    pulseRate_ = Fixed16::Divide(Fixed16::Raw(kScaleMax - kScaleOne), beat);
}

bool StageCompleteScreen::StepAxis(Fixed& position, Fixed target, Fixed velocity)
{
    // Normalising can round a short axis's speed to 0 beside a long one: it would never arrive.
    if (position == target || velocity.raw == 0)
        return true;
    // The frog stops within one step of the target without snapping to it. Example: position 10,
    // target 12, velocity 3 gives d = 2, which is not over 3, so the axis arrives while still at
    // 10.
    int32_t d = target.raw - position.raw;
    // velocity is taken as a magnitude; the sign of d chooses the direction.
    if (d < 0 && d < -velocity.raw) {
        position.raw -= velocity.raw;
        return false;
    }
    if (d > 0 && d > velocity.raw) {
        position.raw += velocity.raw;
        return false;
    }
    return true;
}

void StageCompleteScreen::Update()
{
    GameScreen::Update();
    // dim_ rises by kDimStep each frame and stays at kDimMax once reached, even after the walk
    // ends.
    dim_ = dim_ + kDimStep > kDimMax ? kDimMax : dim_ + kDimStep;
    // The frog moves only until every waypoint is passed. Each arrival starts the next leg, and
    // reaching kFinished starts none.
    if (phase_ < kFinished) {
        FixedVec2 target = waypoints_[phase_];
        bool xThere = StepAxis(frog_.x, target.x, velocity_.x);
        bool yThere = StepAxis(frog_.y, target.y, velocity_.y);
        // Both axes must arrive; one may finish early and then stay put while the other keeps
        // moving.
        if (xThere && yThere) {
            ++phase_;
            if (phase_ < kFinished)
                StartPhase();
        }
    }
    // On walking legs 0 and 2 the frog grows by 0.04 a frame up to 1.5, which takes about 13
    // frames from 1.0.
    if (phase_ == 0 || phase_ == 2) {
        scale_.raw = scale_.raw + kGrowStep > kScaleMax ? kScaleMax : scale_.raw + kGrowStep;
    } else if (phase_ == 1 || phase_ == 3) {
        scale_.raw += pulseRate_.raw;
        if (scale_.raw >= kScaleMax) {
            scale_.raw = kScaleMax;
            pulseRate_.raw = -pulseRate_.raw;
        } else if (scale_.raw <= kScaleOne) {
            scale_.raw = kScaleOne;
            pulseRate_.raw = -pulseRate_.raw;
            ++pulseCount_;
        }
    } else if (scale_.raw > kScaleOne) {
        scale_.raw = scale_.raw - kShrinkStep < kScaleOne ? kScaleOne : scale_.raw - kShrinkStep;
        angle_.raw += kTurnStep;
        // angle_ holds 256 units per degree, and this wrap keeps it within one turn.
        while (angle_.raw >= 360 * 256)
            angle_.raw -= 360 * 256;
    }
}

// Before its phase a text shows nothing and after it the whole text; during it, one letter per
// completed pulse, capped at the text's length.
int StageCompleteScreen::ShownLength(int textPhase, int length) const
{
    if (phase_ < textPhase)
        return 0;
    if (phase_ > textPhase)
        return length;
    return pulseCount_ < length ? pulseCount_ : length;
}

void StageCompleteScreen::DrawText(Surface* surface, const String& text, Point at, int count)
{
    GameApp* app = GetGameApp();
    Font* font = app ? app->GetMainFont() : nullptr;
    if (!font || count <= 0 || text.IsEmpty())
        return;
    // count comes from ShownLength, which caps it at the text's length, so the copy stays inside
    // the string.
    std::string shown(text.CStr(), static_cast<size_t>(count));
    font->DrawText(surface, at.x, at.y, shown.c_str(), 255, 255, 255, 0, 255, nullptr);
}

// A copy of the background under the dim, or null when none can be made.
Surface* StageCompleteScreen::DimmedCopy(GameApp* app, Surface* background, int dim)
{
    Surface* display = app->GetScreenSurface();
    Surface* copy = display ? CreateSurfaceSized(app, display->GetWidth(), display->GetHeight(), false) : nullptr;
    if (!copy)
        return nullptr;
    // The background is drawn into a display-sized surface, and the whole surface is then blended
    // towards black at the given dim.
    background->Draw(copy, 0, 0, background->GetWidth(), background->GetHeight(), 0, 0);
    FillRectRotatedBlend(app, copy, 0, 0, copy->GetWidth(), copy->GetHeight(), 0, 0, 0, dim);
    return copy;
}

void StageCompleteScreen::DrawContent(Surface* surface)
{
    GameApp* app = GetGameApp();
    if (!app || !surface)
        return;
    // The dimmed copy is made once, on the first frame at full dim, and reused from then on.
    if (dim_ == kDimMax && background_ && !dimmed_)
        dimmed_ = DimmedCopy(app, background_, kDimMax);
    // The dim covers the whole screen, so blending the background alone gives the same pixels.
    bool dimmedReady = dim_ == kDimMax && dimmed_ && background_ && surface->GetWidth() == background_->GetWidth() &&
                       surface->GetHeight() == background_->GetHeight();
    // When the cached copy cannot be used (dim still rising, or a target of another size), the
    // plain background is drawn and blended every frame.
    Surface* under = dimmedReady ? dimmed_ : background_;
    if (under)
        under->Draw(surface, 0, 0, under->GetWidth(), under->GetHeight(), 0, 0);
    if (!dimmedReady)
        FillRectRotatedBlend(app, surface, 0, 0, surface->GetWidth(), surface->GetHeight(), 0, 0, 0, dim_);
    // The HUD and the texts are drawn after the dim, so they stay at full brightness.
    if (hud_)
        hud_->Draw(surface);
    int stageLength = static_cast<int>(stageText_.Length());
    int completeLength = static_cast<int>(completeText_.Length());
    DrawText(surface, stageText_, stageAt_, ShownLength(1, stageLength));
    DrawText(surface, completeText_, completeAt_, ShownLength(3, completeLength));
    Surface* frog = frogSet_ ? frogSet_->GetFrame(0) : nullptr;
    // The frog is drawn only while Draw is running, so captures leave it out; it is drawn at its
    // walk position, turned by angle_ and scaled by scale_.
    if (drawingOwn_ && frog && app->GetRenderer())
        app->GetRenderer()->DrawRotated(frog, surface, frog_.x, frog_.y, angle_.raw, scale_);
}

void StageCompleteScreen::Draw()
{
    GameApp* app = GetGameApp();
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    if (!display)
        return;
    // drawingOwn_ is set only for this one call so that DrawContent adds the frog; the children
    // are drawn over it afterwards.
    drawingOwn_ = true;
    DrawContent(display);
    drawingOwn_ = false;
    DialogWidget::Draw();
}

bool StageCompleteScreen::DrawCapture(Surface* target)
{
    if (!target)
        return false;
    // The frog flies on over the pieces; it is not cut into them.
    drawingOwn_ = false;
    DrawContent(target);
    return true;
}

// Every key event is consumed, but only a press leaves the screen, not a release.
bool StageCompleteScreen::OnKey(int, bool down)
{
    if (down)
        Continue();
    return true;
}

// Only a pointer going down continues; moves and releases are consumed with no effect.
bool StageCompleteScreen::OnPointer(int, int, int kind)
{
    if (kind == kPointerDown)
        Continue();
    return true;
}

void StageCompleteScreen::Continue()
{
    GameApp* app = GetGameApp();
    ModeProgress* progress = CurrentProgressOf(app);
    // A press while the screen fades in or out, or after the first, would restart the transition.
    if (!progress || continued_ || IsScreenFading())
        return;
    // Set before anything can fail, so a failed capture below still blocks later presses.
    continued_ = true;
    int stage = progress->stage;
    // finished is the door of the stage just won (stage - 1) and next is the door of the stage now
    // current. Going past the last adventure stage also counts as leaving the temple.
    int finished = Adventure::DoorOfStage(stage - 1), next = Adventure::DoorOfStage(stage);
    bool templeChanged =
        Adventure::TempleOfDoor(finished) != Adventure::TempleOfDoor(next) || stage > kAdventureStageCount;
    // The post starts the fade-out, which resets the transition: it is filled afterwards.
    SendEvent(app, templeChanged ? kEventTempleComplete : kEventPlayLevel, nullptr, 0, true);
    // The capture runs after the event is posted. If it fails, the player is told once and the
    // transition keeps its reset values.
    LoadResult quake = app->CaptureQuakePieces();
    if (quake.failed()) {
        app->TellOnce(kLostEarthquake, quake);
        return;
    }
    ScreenTransition& transition = app->GetTransition();
    // Both transitions start from the frog as it stands now, with its current turn and size.
    transition.start = frog_;
    transition.angle = angle_;
    transition.scale = scale_;
    // Leaving the temple slides at 0.05 a frame and needs neither an end point nor a sound.
    if (templeChanged) {
        transition.rate = Fixed16::Raw(kSlideRate);
        transition.kind = kTransitionSlide;
        return;
    }
    // The quake begins and ends at the frog, lasts kQuakeCountdown, and plays its sound when a
    // sound bank exists.
    transition.end = frog_;
    transition.quake = true;
    transition.quakeCountdown = kQuakeCountdown;
    transition.kind = kTransitionQuake;
    if (SoundBank* bank = app->GetSoundBank())
        bank->Play(kQuakeSound);
}

bool StageCompleteScreen::Serialize(Stream* stream, bool saving)
{
    // When saving, the words are written from the array. When loading, the array is overwritten
    // word by word, and the members change only after every check below passes.
    Archive archive(stream, saving);
    // Twelve words in this order: angle, frog x and y, scale, phase, dim, the three speeds,
    // velocity x and y, and nebula offset. kRecordBytes (48) must stay at four times that count.
    int32_t values[kRecordBytes / 4] = {angle_.raw,    frog_.x.raw,     frog_.y.raw,     scale_.raw,
                          phase_,        dim_,            evenSpeed_.raw,  oddSpeed_.raw,
                          lastSpeed_.raw, velocity_.x.raw, velocity_.y.raw, nebulaOffset_.raw};
    for (int32_t& value : values)
        archive.SerializeWord(value);
    // A failed read returns false before any member changes.
    if (saving || !archive.IsOk())
        return archive.IsOk();
    // A record out of range would walk past the waypoints or never arrive: it is refused whole.
    if (values[4] < 0 || values[4] > kFinished || values[5] < 0 || values[5] > kDimMax || values[3] < kScaleOne ||
        values[3] > kScaleMax)
        return false;
    // The speeds (words 6 to 8) and the velocity (words 9 and 10) must not be negative, because
    // StepAxis and StartPhase treat them as magnitudes.
    for (int i = 6; i <= 10; ++i)
        if (values[i] < 0)
            return false;
    // Every screen size shares the saves: a walk of another size's pixels begins afresh here.
    if (!WalksAtThisSize(values))
        return true;
    angle_.raw = values[0];
    frog_ = FixedVec2(Fixed::Raw(values[1]), Fixed::Raw(values[2]));
    scale_.raw = values[3];
    phase_ = values[4];
    dim_ = values[5];
    evenSpeed_.raw = values[6];
    oddSpeed_.raw = values[7];
    lastSpeed_.raw = values[8];
    velocity_ = FixedVec2(Fixed::Raw(values[9]), Fixed::Raw(values[10]));
    nebulaOffset_.raw = values[11];
    // The pulse is not kept: a text phase takes its rate again so its letters still come.
    if (phase_ < kFinished) {
        // StartPhase recomputes the pulse rate from the restored speeds and zeroes pulseCount_, so
        // a half-typed text starts again from its first letter. The saved velocity then replaces
        // the one StartPhase computed.
        FixedVec2 velocity = velocity_;
        StartPhase();
        velocity_ = velocity;
    }
    return true;
}

// The walk's speeds are the layout's of the size the record was written at, and its frog stands on
// the leg of its phase there (within a step of it): from the level's frog place to the first
// waypoint, or between two waypoints. Create has laid this size's walk from its beginning.
bool StageCompleteScreen::WalksAtThisSize(const int32_t* values) const
{
    // The speeds must match exactly; different speeds mean the record came from another size's
    // layout.
    if (values[6] != evenSpeed_.raw || values[7] != oddSpeed_.raw || values[8] != lastSpeed_.raw)
        return false;
    const int phase = values[4];
    // frog_ still holds Create's level position at this point, which is where leg 0 starts. Phase
    // kFinished uses the last waypoint for both ends.
    const FixedVec2 from = phase == 0 ? frog_ : waypoints_[std::min(phase, kWaypoints) - 1];
    const FixedVec2 to = phase < kWaypoints ? waypoints_[phase] : from;
    // One step of the fastest speed is allowed beyond each end, because StepAxis stops up to one
    // step short of a target. Example: a leg from x 100 to 300 with a step of 4 accepts x from 96
    // to 304.
    const int64_t step = std::max({evenSpeed_.raw, oddSpeed_.raw, lastSpeed_.raw});
    auto within = [step](int32_t v, Fixed a, Fixed b) {
        return v >= std::min(a.raw, b.raw) - step && v <= std::max(a.raw, b.raw) + step;
    };
    return within(values[1], from.x, to.x) && within(values[2], from.y, to.y);
}

void StageCompleteScreen::SetWalk(FixedVec2 frog, const FixedVec2* waypoints, int phase)
{
    // Unlike Create, nothing is loaded here; StartPhase fills in velocity and pulse for the given
    // phase.
    frog_ = frog;
    for (int i = 0; i < kWaypoints; ++i)
        waypoints_[i] = waypoints[i];
    phase_ = phase;
    StartPhase();
}
