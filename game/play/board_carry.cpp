#include "game/play/board_carry.h"

#include <algorithm>
#include <memory>
#include <new>

#include "game/app/game_app.h"
#include "game/play/coin.h"
#include "game/play/curve_file.h"
#include "game/play/curve_path.h"
#include "game/play/frog.h"
#include "game/play/gameplay_screen.h"
#include "game/play/track_sparkle.h"
#include "game/tables/display_mode.h"
#include "game/tables/layout_table.h"
#include "game/tables/map_info.h"

namespace {

// The game areas a board can be played at: every screen size is fitted to one of these (a turned
// one to its landscape twin), and each reads its own curve file variant at its own scale.
constexpr DesignMapping kGameAreas[] = {
    {kDisplayMode800x480, 800, 480}, {kDisplayMode640x480, 640, 480}, {kDisplayMode320x320, 320, 320},
    {kDisplayMode400x240, 400, 240}, {kDisplayMode320x240, 320, 240}, {kDisplayMode240x240, 240, 240},
};

int32_t Clamped(int64_t raw)
{
    return static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX));
}

// raw * num / den, rounded half away from zero.
int64_t ScaledRaw(int64_t raw, int64_t num, int64_t den)
{
    const int64_t product = raw * num;
    return product >= 0 ? (product + den / 2) / den : -((-product + den / 2) / den);
}

// The level at one game area: its tracks, its layout values and where its frog stands.
struct AreaLevel {
    DesignMapping mapping;
    LayoutTable layout;
    CurvePath curves[kBoardCurves];
    int curveCount = 0;
    FixedVec2 frogCorner;
};

FixedVec2 FrogCorner(const DesignMapping& mapping, const LayoutTable& layout, const MapInfo& map)
{
    float x = map.frogX, y = map.frogY;
    MapDesignPoint(mapping, x, y);
    // As the level load centres the frog on its point.
    const Fixed w = Fixed::FromInt(layout.ints[kLayoutFrogWidth]), h = Fixed::FromInt(layout.ints[kLayoutFrogHeight]);
    return FixedVec2(Fixed::Raw(Fixed::FromDouble(x).raw - (w.raw >> 1)),
                     Fixed::Raw(Fixed::FromDouble(y).raw - (h.raw >> 1)));
}

bool LoadArea(GameApp* app, const MapInfo& map, const DesignMapping& mapping, AreaLevel& out)
{
    out.mapping = mapping;
    LayoutTable::FillInts(out.layout, mapping.displayMode);
    LayoutTable::FillFixed(out.layout, mapping.displayMode);
    for (CurvePath& curve : out.curves)
        curve.Bind(app);
    out.frogCorner = FrogCorner(mapping, out.layout, map);
    return LoadCurvesAt(app, mapping, map.art, out.curves, out.curveCount).ok();
}

// How well an area's level fits the record: 3 for its tracks' lengths and its frog's place, 2 for
// its lengths at this very size, 1 for its lengths alone (the wide and plain variants of a track
// that starts inside its window are as long) or for its frog with lengths within a ball's radius
// (a length word damaged by a bit); 0 not at all.
int FitOf(AreaLevel& area, const GameplayScreen& screen, const FixedVec2& frog, bool own)
{
    if (area.curveCount != screen.curveCount)
        return 0;
    bool exact = true, near = true;
    const int64_t reach = area.layout.fixed[kLayoutBallRadius].raw;
    for (int c = 0; c < screen.curveCount && c < kBoardCurves; ++c) {
        const int64_t off = int64_t(area.curves[c].Length().raw) - screen.curveLength[c].raw;
        exact = exact && off == 0;
        near = near && off >= -reach && off <= reach;
    }
    const bool frogThere = area.frogCorner == frog;
    if (exact)
        return frogThere ? 3 : own ? 2 : 1;
    return near && frogThere ? 1 : 0;
}

// The game area whose level fits the record best; null when none does.
std::unique_ptr<AreaLevel> FindRecordArea(GameplayScreen& screen, const MapInfo& map, const FixedVec2& frog)
{
    const int own = screen.application->GetLayoutIdCached();
    std::unique_ptr<AreaLevel> best;
    int bestFit = 0;
    for (const DesignMapping& mapping : kGameAreas) {
        std::unique_ptr<AreaLevel> area(new (std::nothrow) AreaLevel);
        if (!area || !LoadArea(screen.application, map, mapping, *area))
            continue;
        const int fit = FitOf(*area, screen, frog, mapping.displayMode == own);
        if (fit > bestFit) {
            bestFit = fit;
            best = std::move(area);
        }
    }
    return best;
}

// The record's pixels turned into this size's.
class Carry {
public:
    Carry(GameplayScreen& screen, AreaLevel& from)
        : s_(screen), from_(from), to_(screen.application->GetLayoutTable()),
          num_(to_.fixed[kLayoutDesignScale].raw), den_(from.layout.fixed[kLayoutDesignScale].raw)
    {
        float x = 0, y = 0;
        MapDesignPoint(from.mapping, x, y);
        fromOrigin_ = FixedVec2(Fixed::FromDouble(x), Fixed::FromDouble(y));
        x = y = 0;
        screen.MapDesignPoint(x, y);
        toOrigin_ = FixedVec2(Fixed::FromDouble(x), Fixed::FromDouble(y));
    }

    bool Usable() const { return num_ > 0 && den_ > 0; }

    void Run(const LevelAtThisSize& level)
    {
        Shot();
        Effects();
        for (int c = 0; c < s_.curveCount && c < kBoardCurves; ++c)
            s_.StartDistance(c);
        Chains();
        Tracks(level);
        Frog(level);
        if (!s_.lossMessage.IsEmpty())
            s_.PlaceLossMessage();
    }

private:
    // A length, a speed or a step: the record's pixels in this size's.
    Fixed Scale(Fixed v) const { return Fixed::Raw(Clamped(ScaledRaw(v.raw, num_, den_))); }
    // A step towards a target keeps its way, however small it scales.
    Fixed ScaleStep(Fixed v) const
    {
        const Fixed scaled = Scale(v);
        return scaled.raw == 0 && v.raw != 0 ? Fixed::Raw(v.raw > 0 ? 1 : -1) : scaled;
    }
    // A point of the record's screen on this one: the same design point.
    FixedVec2 Point(const FixedVec2& p) const
    {
        return FixedVec2(Across(p.x, fromOrigin_.x, toOrigin_.x), Across(p.y, fromOrigin_.y, toOrigin_.y));
    }
    Fixed Across(Fixed v, Fixed from, Fixed to) const
    {
        return Fixed::Raw(Clamped(ScaledRaw(int64_t(v.raw) - from.raw, num_, den_) + to.raw));
    }
    // A length the layout gives at both sizes is this size's own, not a rounded scaling of it.
    Fixed ScaleEntry(Fixed v, int entry) const
    {
        return v == from_.layout.fixed[entry] ? to_.fixed[entry] : Scale(v);
    }

    // The place on the design track: the variants of a track differ only in how far its first
    // segment reaches back out of the window, so a distance keeps its segment and its share of it,
    // counted on the first from that segment's end; tracks that do not pair up keep the distance
    // from the hole.
    Fixed Along(int c, Fixed d) const
    {
        const CurvePath& from = from_.curves[c];
        CurvePath& to = s_.curves[c];
        const int n = from.GetSegmentCount();
        if (n < 1 || n != to.GetSegmentCount())
            return Fixed::Raw(
                Clamped(int64_t(to.Length().raw) - ScaledRaw(int64_t(FromLength(c).raw) - d.raw, num_, den_)));
        int64_t before = 0, toBefore = 0;
        int i = 0;
        for (; i < n - 1; ++i) {
            const int64_t length = from.Segment(i).GetLength().raw;
            if (d.raw <= before + length)
                break;
            before += length;
            toBefore += to.Segment(i).GetLength().raw;
        }
        const int64_t r = d.raw - before;
        const int64_t fromLength = from.Segment(i).GetLength().raw, toLength = to.Segment(i).GetLength().raw;
        int64_t at;
        if (i == 0)
            at = toLength - ScaledRaw(fromLength - r, num_, den_);
        else if (r > fromLength || fromLength == 0)
            at = toBefore + toLength + ScaledRaw(r - fromLength, num_, den_);
        else
            at = toBefore + ScaledRaw(r, toLength, fromLength);
        return Fixed::Raw(Clamped(at));
    }
    Fixed FromLength(int c) const { return from_.curves[c].Length(); }

    // Dropped as a shot that missed: the frog loads again.
    void Shot()
    {
        while (s_.shotCount > 0)
            s_.RemoveShot(s_.shotCount - 1);
        bool growing = false;
        for (BallChain* chain : s_.chains)
            for (int i = 0; chain && i < chain->count; ++i)
                growing = growing || chain->balls[i].growth < Fixed::FromInt(1);
        if (!growing) {
            s_.shotPending = 0;
            s_.matchedFlag = 0;
        }
    }

    // Holes stay (the level made them at this size) and coins, at their spot; the rest passes.
    void Effects()
    {
        for (int i = s_.effects.Count() - 1; i >= 0; --i) {
            GameObject* object = s_.effects.Get(i);
            const int type = object ? object->Type() : -1;
            if (type == kObjectHole)
                continue;
            if (type != kObjectCoin || object->IsDead()) {
                s_.effects.DeleteAt(i);
                continue;
            }
            // The coin's size is this size's art, so its corner maps as its spot does.
            FixedRect bounds = object->Bounds();
            const FixedVec2 corner = Point(FixedVec2(bounds.x, bounds.y));
            bounds.x = corner.x;
            bounds.y = corner.y;
            object->SetBounds(bounds);
        }
    }

    void Chains()
    {
        const Fixed fromSpacing = from_.layout.fixed[kLayoutBallDiameter];
        const Fixed toSpacing = to_.fixed[kLayoutBallDiameter];
        for (BallChain* chain : s_.chains) {
            if (!chain || chain->count < 1 || chain->curveIndex < 0 || chain->curveIndex >= s_.curveCount)
                continue;
            const int c = chain->curveIndex;
            Fixed aheadWas, ahead;
            for (int i = 0; i < chain->count; ++i) {
                Ball& ball = chain->balls[i];
                const Fixed was = ball.distance;
                if (i == 0) {
                    ball.distance = Along(c, was);
                } else {
                    const Fixed gap = aheadWas - was;
                    // Balls that touch go on touching; a run behind a gap keeps its own place on the
                    // track and stays apart from the run ahead.
                    if (gap <= fromSpacing)
                        ball.distance = ahead - (gap == fromSpacing ? toSpacing : Scale(gap));
                    else
                        ball.distance = std::min(Along(c, was), ahead - toSpacing - Fixed::Raw(1));
                }
                aheadWas = was;
                ahead = ball.distance;
                ball.radius = ScaleEntry(ball.radius, kLayoutBallRadius);
                ball.previousPosition = Point(ball.previousPosition);
                ball.insertStart = Point(ball.insertStart);
                ball.velocity = FixedVec2(Scale(ball.velocity.x), Scale(ball.velocity.y));
                ball.pullSpeed = Scale(ball.pullSpeed);
                ball.pullAcceleration = Scale(ball.pullAcceleration);
            }
            // Where this size's window shows more of the track's start, the balls fed there since
            // stand behind the tail, as feeding lays them.
            while (!s_.targetReached && chain->balls[chain->count - 1].distance >= s_.startDistance[c] + toSpacing &&
                   s_.AddChainBall(*chain, chain->balls[chain->count - 1].distance - toSpacing)) {
            }
            chain->speed = Scale(chain->speed);
            chain->targetSpeed = Scale(chain->targetSpeed);
            chain->speedStep =
                chain->speed == chain->targetSpeed ? Scale(chain->speedStep) : ScaleStep(chain->speedStep);
            chain->pathLength = s_.curves[c].Length();
            chain->Update(&s_, false);
        }
    }

    void Tracks(const LevelAtThisSize& level)
    {
        for (int c = 0; c < s_.curveCount && c < kBoardCurves; ++c) {
            s_.curveLength[c] = level.curveLength[c];
            if (s_.endSweepStart[c].raw != 0)
                s_.endSweepStart[c] = Along(c, s_.endSweepStart[c]);
        }
        // Each coin spot waits for the heads at its place on the design track; 0 waits for none.
        for (int c = 0; c < s_.curveCount && c < kBoardCurves; ++c) {
            FixedArray* guards = s_.coinGuards[c];
            for (int i = 0; guards && i < guards->Count(); ++i)
                if (guards->At(i)->raw > 0)
                    *guards->At(i) = std::max(Along(c, *guards->At(i)), Fixed::Raw(1));
        }
        if (s_.trackSparkle)
            s_.trackSparkle->CarryTo([this](int c, Fixed d) { return c < s_.curveCount ? Along(c, d) : d; });
    }

    void Frog(const LevelAtThisSize& level)
    {
        if (!s_.frog)
            return;
        s_.frog->SetBounds(level.frog);
        // The mouth and the frog's balls follow the frog.
        s_.SetAim(s_.frog->GetAngle());
    }

    GameplayScreen& s_;
    AreaLevel& from_;
    const LayoutTable& to_;
    int64_t num_, den_;
    FixedVec2 fromOrigin_, toOrigin_;
};

}  // namespace

LevelAtThisSize TakeLevelAtThisSize(GameplayScreen& screen)
{
    LevelAtThisSize level;
    for (int c = 0; c < screen.curveCount && c < kBoardCurves; ++c)
        level.curveLength[c] = screen.curves[c].Length();
    if (screen.frog)
        level.frog = screen.frog->Bounds();
    return level;
}

BoardSize CarryToThisSize(GameplayScreen& screen, const LevelAtThisSize& level)
{
    bool same = true;
    for (int c = 0; c < screen.curveCount && c < kBoardCurves; ++c)
        same = same && screen.curveLength[c] == level.curveLength[c];
    const FixedVec2 frog = screen.frog ? FixedVec2(screen.frog->Bounds().x, screen.frog->Bounds().y) : FixedVec2();
    if (same && (!screen.frog || (frog.x == level.frog.x && frog.y == level.frog.y)))
        return BoardSize::kThisSize;
    const MapInfo* map = screen.CurrentMap();
    std::unique_ptr<AreaLevel> from = map ? FindRecordArea(screen, *map, frog) : nullptr;
    if (!from)
        return BoardSize::kNotCarried;
    Carry carry(screen, *from);
    if (!carry.Usable())
        return BoardSize::kNotCarried;
    carry.Run(level);
    return BoardSize::kCarried;
}
