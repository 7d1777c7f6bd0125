/*
 * Lays out a level on the gameplay screen after ClearBoard has released the previous board and
 * reset its counters. LoadLevel takes the map named by the player's progress and copies its tracks
 * from the application's level keep. It places the frog at the mapped mouth point and puts a hole
 * at each track's end, turned along the track. It then loads the ball shadow and the background,
 * either a nebula copy or a composited picture with the holes painted in. The tunnel overlays are
 * cut from that picture, and the coin spots are given guard distances along the tracks. The order
 * matters: holes exist before the picture is composited, and the picture exists before the
 * overlays copy from it. Every keep reader calls Choose before it reads. BuildLevelTitle writes
 * the two title lines and shifts them clear of the holes and the frog, and ReadAheadOfNextStage
 * preloads the next adventure stage.
 */
#include <algorithm>
#include <new>
#include <span>

#include "engine/graphics/resource_entry.h"
#include "engine/graphics/resource_list.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"
#include "engine/ui/string_table.h"
#include "engine/core/format_text.h"
#include "engine/graphics/font.h"
#include "game/app/game_app.h"
#include "game/app/profile_store.h"
#include "game/play/ball_sprite.h"
#include "game/play/curve_file.h"
#include "game/play/difficulty.h"
#include "game/play/frog.h"
#include "game/play/gameplay_screen.h"
#include "game/play/hole.h"
#include "game/play/level_title.h"
#include "game/tables/progression.h"

// Clearing the board and laying out a level: the map of the player's progress, its curve file,
// the frog, a hole at the end of each track, the background with the holes painted in, the
// tunnel overlays cut out of it, the ball shadow and the coin spots as distances along the tracks.

namespace {

Fixed RoundedFixed(float v)
{
    // The float is widened to double before it becomes a Fixed.
    return Fixed::FromDouble(static_cast<double>(v));
}

// The rectangle of the given size centred on the point; halves by arithmetic shift.
FixedVec2 CentredCorner(const FixedVec2& centre, const FixedRect& size)
{
    // Halving works on raw values with an arithmetic shift, so an odd raw size drops its last
    // unit.
    return FixedVec2(Fixed::Raw(centre.x.raw - (size.w.raw >> 1)), Fixed::Raw(centre.y.raw - (size.h.raw >> 1)));
}

BoardDisc DiscOf(const GameObject& object)
{
    // The centre comes from the bounds, truncated by ToInt, and carries the object's sprite reach.
    return BoardDisc{object.Bounds().CenterX().ToInt(), object.Bounds().CenterY().ToInt(), object.GetSpriteReach()};
}

}  // namespace

bool GameplayScreen::ClearBoard()
{
    // The holes go with the effects; the tracks must not keep pointing at them.
    ballSprites.Clear();
    effects.Clear();
    // Room for 200 entries is kept after each clear.
    ballSprites.Reserve(200);
    effects.Reserve(200);
    for (CurvePath& curve : curves)
        curve.Reset();
    for (BallChain* chain : chains)
        if (chain)
            chain->Reset();
    shot.Reset();
    shotCount = 0;
    // Each owned surface and sprite is deleted and nulled, so a later load starts from null
    // pointers and a second clear does nothing more.
    DeleteAndNull(levelImage);
    DeleteAndNull(frog);
    DeleteAndNull(currentBall);
    DeleteAndNull(nextBall);
    for (Surface*& overlay : overlayImages)
        DeleteAndNull(overlay);
    overlayCount = 0;
    shotPending = 0;
    // The hole countdown restarts for the next level.
    holeCountdown = gameplay_end::kHoleCountdown;
    shootRequest = 0;
    recordResetWord = -1;
    return true;
}

ModeProgress* GameplayScreen::CurrentProgress(bool& gauntlet) const
{
    // The flag is set to false first, so a caller reads false when there is no player.
    gauntlet = false;
    ProfileStore* profiles = application ? application->GetProfiles() : nullptr;
    PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
    if (!player)
        return nullptr;
    ModeProgress* progress = player->CurrentModeProgress();
    gauntlet = player->mode == 1;
    return progress;
}

const MapInfo* GameplayScreen::CurrentMap() const
{
    return CurrentLevelMapInfo(application);
}

void GameplayScreen::MapDesignPoint(float& x, float& y)
{
    ::MapDesignPoint(DesignMappingOf(application), x, y);
}

LevelKeep& GameplayScreen::Keep() const
{
    return application->GetLevelKeep();
}

void GameplayScreen::ReadAheadOfNextStage()
{
    bool gauntlet = false;
    const ModeProgress* progress = CurrentProgress(gauntlet);
    const int32_t nextStage = progress ? SaturatedAdd(progress->stage, 1) : 0;
    // Gauntlet levels and a next stage that opens a door are skipped. AdventureLevelEnd leaves
    // those stages through the stage-complete event instead of playing them at once.
    if (gauntlet || !progress || Adventure::IsFirstStageOfDoor(nextStage))
        return;
    const MapInfo* next = application->GetLevelTables().maps.Find(AdventureStageMap(nextStage));
    if (!next)
        return;
    Keep().Choose(*next);
    Keep().ReadAhead();
}

LoadResult GameplayScreen::LoadCurves(const MapInfo& map)
{
    int count = 0;
    Keep().Choose(map);
    LoadResult why = Keep().CopyCurves(curves, count);
    // A failed copy leaves curveCount at zero, so no loop walks partly copied tracks.
    curveCount = why.ok() ? count : 0;
    return why;
}

LoadResult GameplayScreen::LoadLevel()
{
    GameApp* app = application;
    // The picture offsets return to zero before anything else, including on a failed load.
    levelImageOffset[0] = levelImageOffset[1] = 0;
    const MapInfo* map = CurrentMap();
    if (!map)
        return LoadResult::Unmade("level map", "the player's progress names no map of the tables");
    LoadResult why = LoadCurves(*map);
    if (why.failed())
        return why;
    const LayoutTable& layout = app->GetLayoutTable();

    float fx = map->frogX, fy = map->frogY;
    MapDesignPoint(fx, fy);
    // The mouth point is the map's frog position after design mapping; the frog is then centred on
    // it.
    mouthPoint = FixedVec2(RoundedFixed(fx), RoundedFixed(fy));
    frog = new (std::nothrow) Frog(app);
    if (!frog)
        return LoadResult::Unmade("frog", "no memory left");
    if (!frog->Init())
        return LoadResult::Unmade("frog", "its sprite sets cannot be had");
    frog->SetPositionAndSize(CentredCorner(mouthPoint, frog->Bounds()), FixedVec2(frog->Bounds().w, frog->Bounds().h));

    for (int c = 0; c < curveCount; ++c) {
        CurvePath& curve = curves[c];
        const Fixed length = curve.Length();
        const FixedVec2 end = curve.PointAt(length, nullptr, nullptr);
        Hole* hole = new (std::nothrow) Hole(app);
        if (!hole)
            return LoadResult::Unmade("hole", "no memory left");
        // An append that fails deletes the hole here. Once appended, the hole is released with the
        // effects by ClearBoard.
        if (!hole->Init() || !effects.Append(hole)) {
            delete hole;
            return LoadResult::Unmade("hole", "its sprite sets cannot be had, or no memory left");
        }
        hole->SetPositionAndSize(CentredCorner(end, hole->Bounds()), FixedVec2(hole->Bounds().w, hole->Bounds().h));
        curve.SetHole(hole);
        // The hole faces the direction of the track's last ball diameter, from the point one
        // diameter before the end to the end, turned by 90 degrees.
        const FixedVec2 before = curve.PointAt(length - layout.fixed[kLayoutBallDiameter], nullptr, nullptr);
        const int degrees = AngleDegrees((end.x - before.x).ToInt(), (end.y - before.y).ToInt()) + 90;
        hole->SetAngle(Fixed::FromInt(degrees));
    }

    why = LoadBallShadow();
    if (why.failed())
        return why;
    // Any earlier nebula goes first. A nebula map then takes a fresh copy, while any other map
    // leaves nebula null and composites its picture.
    DeleteAndNull(nebula);
    why = map->nebula ? LoadNebula() : LoadLevelImages(*map);
    if (why.failed())
        return why;
    why = LoadOverlays(*map);
    if (why.failed())
        return why;

    // The coin spots of the map and the head distance each waits for on each track.
    const Fixed first = curves[0].Length();
    // Curve 0 is read as is; the second length stays zero unless there are exactly two tracks.
    const Fixed second = curveCount == 2 ? curves[1].Length() : Fixed();
    const Fixed hundred = Fixed::FromInt(100);
    coinSpots.Clear();
    coinPoints = &coinSpots;
    for (int c = 0; c < kBoardCurves; ++c) {
        coinGuardDistances[c].Clear();
        coinGuards[c] = &coinGuardDistances[c];
    }
    for (const TreasurePoint& spot : map->treasure) {
        // Each spot adds one entry to every list, so one index addresses a spot and both of its
        // guard distances. A distance is a percentage of the track's length: 25 on a track of 800
        // gives 200.
        if (!coinSpots.Append(ItemPair{spot.x, spot.y}) ||
            !coinGuardDistances[0].Append(Fixed::FromInt(spot.curve1Percent) * first / hundred) ||
            !coinGuardDistances[1].Append(Fixed::FromInt(spot.curve2Percent) * second / hundred))
            return LoadResult::Unmade("coin spots", "no memory left");
    }
    return LoadResult();
}

LoadResult GameplayScreen::LoadNebula()
{
    LoadedValue<Surface*> kept = Keep().Background();
    if (kept.why.failed())
        return kept.why;
    // The board's own copy: only its pixels are drawn.
    const int w = kept.value->GetWidth(), h = kept.value->GetHeight();
    // Only the kept background's pixels are copied, into a surface of the same size that this
    // screen owns.
    nebula = CreateSurfaceSized(application, w, h, false);
    if (!nebula)
        return LoadResult::Unmade(NebulaPath(application).CStr(), "no memory left");
    CopySurfaceOriented(application, kept.value, nebula, 0, 0, w, h);
    return LoadResult();
}

LoadResult GameplayScreen::LoadOverlays(const MapInfo& map)
{
    // The count is checked before any image is made, which keeps every index inside overlayImages
    // and overlayPositions.
    if (map.overlays.size() > static_cast<size_t>(kMaxOverlays))
        return LoadResult::Unmade(map.name, "more tunnel overlays than the screen holds");
    GameApp* app = application;
    const LayoutTable& layout = app->GetLayoutTable();
    int i = 0;
    Keep().Choose(map);
    for (const OverlayImage& overlay : map.overlays) {
        LoadedValue<Surface*> alpha = Keep().OverlayAlpha(i);
        if (alpha.why.failed())
            return alpha.why;
        const String path = OverlayPath(app, map, i);
        Surface* image = app->CreateImage();
        if (!image)
            return LoadResult::Unmade(path.CStr(), "no memory left");
        overlayImages[i] = image;
        const int w = alpha.value->GetWidth(), h = alpha.value->GetHeight();
        if (!CreateSurfaceOriented(app, image, w, h))
            return LoadResult::Unmade(path.CStr(), "no memory left");
        // Design coordinates are scaled and then moved by the layout origin. With x 100, a scale
        // of 1.5 and an origin of 40 the overlay sits at 190.
        const int x =
            (Fixed::FromInt(overlay.x) * layout.fixed[kLayoutDesignScale]).ToInt() + layout.ints[kLayoutOriginX];
        const int y =
            (Fixed::FromInt(overlay.y) * layout.fixed[kLayoutDesignScale]).ToInt() + layout.ints[kLayoutOriginY];
        // The background under the overlay; the copy is clipped to both surfaces, and a nebula
        // map has no background to cut from.
        if (levelImage) {
            const int side = std::max(levelImage->GetWidth(), levelImage->GetHeight());
            // The negative offset puts the background at the overlay's position on the image's
            // origin. A square as large as the picture's longer side covers every overlay before
            // clipping.
            CopySurfaceOriented(app, levelImage, image, -x, -y, side, side);
        }
        // Its shape: the kept plane, attached as its load attached it.
        if (!AttachAlphaCopy(*alpha.value, image))
            return LoadResult::Unmade(path.CStr(), "no memory left");
        overlayPositions[i] = FixedVec2(Fixed::FromInt(x), Fixed::FromInt(y));
        // The count only grows once an overlay is complete; a failure leaves its image in
        // overlayImages for ClearBoard to release.
        overlayCount = ++i;
    }
    return LoadResult();
}

LoadResult GameplayScreen::LoadLevelImages(const MapInfo& map)
{
    GameApp* app = application;
    DeleteAndNull(levelImage);
    const String path = LevelPicturePath(app, map);
    Keep().Choose(map);
    LoadedValue<Surface*> kept = Keep().Background();
    if (kept.why.failed())
        return kept.why;
    Surface* image = kept.value;
    Surface* target = app->GetDrawTarget();
    if (!target)
        return LoadResult::Unmade(path.CStr(), "no screen to draw it on");
    const int w = image->GetWidth(), h = image->GetHeight();
    // A picture smaller than the screen gets a black surround instead of what was drawn before.
    const int bw = std::max(w, target->GetWidth()), bh = std::max(h, target->GetHeight());
    // The draw target serves as the scratch canvas. It is cleared to black, the picture is drawn,
    // the ground under the holes is captured and the holes are painted on top.
    target->FillRect(0, 0, target->GetWidth(), target->GetHeight(), 0, 0, 0);
    image->Draw(target, 0, 0, w, h, 0, 0);
    CaptureHoleBackgrounds(target);
    DrawHoles(target, true);
    // The copy is at least screen-sized, so the stored picture includes any black surround.
    levelImage = CreateSurfaceSized(app, bw, bh, false);
    if (!levelImage)
        return LoadResult::Unmade(path.CStr(), "no memory left");
    CopySurfaceOriented(app, target, levelImage, 0, 0, bw, bh);
    HudBackground();
    return LoadResult();
}

LoadResult GameplayScreen::LoadBallShadow()
{
    GameApp* app = application;
    Surface* display = app->GetScreenSurface();
    // The shadow floor sits 20 pixels above the bottom of the display, or at minus 20 when there
    // is none.
    shadowFloor = (display ? display->GetHeight() : 0) - 20;
    ResourceList* sprites = app->GetSpriteList();
    ResourceEntry* set = sprites ? sprites->FindByName("BallShadow") : nullptr;
    if (!set)
        return LoadResult::Unmade("BallShadow", "no such sprite set");
    LoadResult why = set->Load();
    if (why.failed())
        return why;
    if (set->GetFrameCount() < 1)
        return LoadResult::Unmade("BallShadow", "the sprite set holds no frame");
    // Only the first frame of the set is used.
    ballShadowImage = set->GetFrame(0);
    if (!ballShadowImage)
        return LoadResult::Unmade("BallShadow", "the sprite set holds no frame");
    return LoadResult();
}

bool GameplayScreen::BuildLevelTitle()
{
    GameApp* app = application;
    bool gauntlet = false;
    const ModeProgress* progress = CurrentProgress(gauntlet);
    const MapInfo* map = CurrentMap();
    StringTable* texts = app ? app->GetLanguageTable() : nullptr;
    if (!progress || !map || !texts)
        return false;
    const LayoutTable& layout = app->GetLayoutTable();
    String text;
    if (gauntlet) {
        const int level = progress->stage;
        const int rank = Gauntlet::RankOfLevel(level);
        texts->LookupOffset(text, "STR_GAUNT_RANK_1", rank);
        // Gauntlet titles give the rank name and the level's place within that rank; the first
        // level of a rank shows 1.
        String number = FormatText(" %d", {level - Gauntlet::RankFirstLevel(rank) + 1});
        String::Concat(titleLines[0], text, number);
    } else {
        texts->Lookup(text, "STR_LEVEL");
        String format;
        // The localised word becomes part of a format such as " %d-", filled with the door,
        // followed by the stage's place in that door.
        String::Concat(format, text, String(" %d-"));
        String door = FormatText(format.CStr(), {Adventure::DoorOfStage(progress->stage)});
        String place = FormatText("%d", {Adventure::StageInDoor(progress->stage)});
        String::Concat(titleLines[0], door, place);
    }
    MapDisplayName(titleLines[1], app, map->number);
    Font* font = app->GetMainFont();
    TitleInk inks[2];
    int inked = 0;
    for (int i = 0; i < 2; ++i) {
        const int width = font ? font->MeasureText(titleLines[i].CStr()) : 0;
        // Both lines are right-aligned to one layout edge, with their heights taken from
        // consecutive layout entries.
        titlePositions[i].x = layout.ints[kLayoutLevelTitleRight] - width;
        titlePositions[i].y = layout.ints[kLayoutLevelTitleY + i];
        int top = 0, bottom = 0, left = 0, right = 0;
        // Only lines whose ink can be measured add an ink box, so inked may be below two.
        if (font && font->MeasureInk(titleLines[i].CStr(), &top, &bottom) &&
            font->MeasureInkAcross(titleLines[i].CStr(), &left, &right))
            inks[inked++] = TitleInk{titlePositions[i].x + left, titlePositions[i].y + top, titlePositions[i].x + right,
                                     titlePositions[i].y + bottom};
    }
    // The holes and the frog, which the title keeps off.
    BoardDisc discs[kBoardCurves + 1];
    int discCount = 0;
    for (int c = 0; c < curveCount && c < kBoardCurves; ++c)
        if (const Hole* hole = curves[c].GetHole())
            discs[discCount++] = DiscOf(*hole);
    if (frog)
        discs[discCount++] = DiscOf(*frog);
    Surface* screen = DrawTarget();
    // The free band runs from below the larger of the first two frame bands down to the screen
    // height less band 5.
    const int top = std::max(layout.ints[kLayoutFrameBands], layout.ints[kLayoutFrameBands + 1]);
    const int bottom = (screen ? screen->GetHeight() : 0) - layout.ints[kLayoutFrameBands + 5];
    const int shift = TitleShift(std::span(inks, inked), std::span(discs, discCount), top, bottom);
    // One shift moves both lines, which keeps their spacing.
    for (IntPoint& at : titlePositions)
        at.y += shift;
    return true;
}
