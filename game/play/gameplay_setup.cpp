/*
 * Sets up the gameplay board in three calls that must run in order. The constructor copies speeds,
 * distances and limits from the layout table and registers the screen with the application. Create
 * makes the objects that live as long as the screen and returns false at the first failure.
 * StartLevel resets the per-level counters, loads the level and lays one starting chain on each
 * curve, with chain slot and curve sharing an index. colourCount tracks how many balls of each
 * colour are on the board, so the frog can be given colours present there.
 */
#include <memory>
#include <new>

#include "engine/graphics/particle_manager.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/trig_table.h"
#include "engine/ui/script_widget.h"
#include "game/app/game_app.h"
#include "game/app/game_helpers.h"
#include "game/app/profile_store.h"
#include "game/app/sound_bank.h"
#include "game/play/ball_sprite.h"
#include "game/play/chain_speed.h"
#include "game/play/floating_text.h"
#include "game/play/frog.h"
#include "game/play/game_hud.h"
#include "game/play/gameplay_screen.h"
#include "game/play/hole.h"
#include "game/play/track_sparkle.h"

// The board's life: construction from the layout table, the set-up of the objects that live as
// long as the screen, and the start of each level with its first balls.

namespace {

// Adds half the raw width and height with a right shift, so odd sizes round down: x raw 100 with w
// raw 51 gives 100 + 25 = 125.
FixedVec2 CentreOf(const FixedRect& r)
{
    return FixedVec2(Fixed::Raw(r.x.raw + (r.w.raw >> 1)), Fixed::Raw(r.y.raw + (r.h.raw >> 1)));
}

// A raw distance divided by 16 for the pan's steps: at least 1 unless the two ends agree.
Fixed PanStep(Fixed from, Fixed to)
{
    // Example: from raw 1000 to raw 1040 the distance is 40 and the step raw 2; a distance of 10
    // gives 0 after the division, so it is raised to 1 and the pan still moves.
    const int32_t distance = from.raw > to.raw ? from.raw - to.raw : to.raw - from.raw;
    if (distance == 0)
        return Fixed();
    return Fixed::Raw(distance / 16 > 0 ? distance / 16 : 1);
}

}  // namespace

GameplayScreen::GameplayScreen(GameApp* app) : GameScreen(app), application(app)
{
    const LayoutTable& layout = application->GetLayoutTable();
    for (CurvePath& curve : curves)
        curve.Bind(application);
    curveCount = 0;
    ballsPerNewChain = 1;
    // NextChainColour compares this with Random(25600) / 256, which lies in 0..99 when Random(n)
    // returns values below n, so a new chain ball repeats the previous colour about 40 times in
    // 100.
    repeatPercent = 40;
    lastChainColour = -1;
    holeCountdown = gameplay_end::kHoleCountdown;
    objectFrameStep = Fixed::Raw(18);
    coinInterval = 330;
    bombPatternSize = 12;
    // A ball touches a chain ball within one ball diameter; the square is kept so hit tests
    // compare squared distances without a square root.
    collisionDistance = layout.fixed[kLayoutBallDiameter];
    collisionDistanceSquared = collisionDistance * collisionDistance;
    rollInSpeed = layout.fixed[kLayoutRollInSpeed];
    normalSpeed = layout.fixed[kLayoutNormalSpeed];
    endSpeed = layout.fixed[kLayoutEndSpeed];
    rushSpeed = layout.fixed[kLayoutRushSpeed];
    reverseSpeed = layout.fixed[kLayoutReverseSpeed];
    for (int i = 0; i < 3; ++i)
        gapClosingSpeeds[i] = layout.fixed[kLayoutGapClosing + i];
    lifeLostSpeed = layout.fixed[kLayoutLifeLostSpeed];
    shadowOffsetScale = layout.fixed[kLayoutShadowOffset];
    shotSpeed = layout.ints[kLayoutShotSpeed];
    gapBonusScale = layout.ints[kLayoutGapBonusScale];
    const Fixed touch = Fixed::FromInt(layout.ints[kLayoutFrogTouch]);
    frogTouchRadiusSquared = touch * touch;
    keyTurnRate = Fixed();
    ProfileStore* profiles = application->GetProfiles();
    // The draw mode follows the profile's graphics quality, or 1 without a profile; the destructor
    // sets mode 2.
    if (TrigTable* trig = application->GetRenderer())
        trig->SetDrawMode(profiles ? profiles->graphicsQuality : 1);
    // The board pieces reach the running level through the application.
    application->SetBoardScreen(this);
}

// Looping sounds stop before anything is freed, and particles are killed last. The screen
// deregisters only while it is still the application's board screen, so a screen registered later
// keeps its place.
GameplayScreen::~GameplayScreen()
{
    GameApp* app = application;
    if (TrigTable* trig = app->GetRenderer())
        trig->SetDrawMode(2);
    StopLoopingSounds();
    app->ReleaseSprite(tapSprite);
    for (FloatingText*& text : floatingTexts)
        DeleteAndNull(text);
    for (BallChain*& chain : chains)
        DeleteBallChain(chain);
    DeleteTrackSparkle(trackSparkle);
    DeleteGameHud(hud);
    DeleteAndNull(levelImage);
    DeleteAndNull(nebula);
    DeleteAndNull(frog);
    DeleteAndNull(currentBall);
    DeleteAndNull(nextBall);
    for (Surface*& overlay : overlayImages)
        DeleteAndNull(overlay);
    ballSprites.Clear();
    effects.Clear();
    if (ParticleManager* particles = app->GetParticleManager())
        particles->KillAll(1);
    if (app->GetBoardScreen() == this)
        app->SetBoardScreen(nullptr);
}

// Stops at the first failure and returns false; objects already made stay in their members, where
// the destructor deletes them.
bool GameplayScreen::Create()
{
    GameApp* app = application;
    if (!LoadLayout("keloui.txt", "root_gameplay"))
        return false;
    for (BallChain*& chain : chains) {
        chain = new (std::nothrow) BallChain(app);
        if (!chain)
            return false;
    }
    if (!CreateFloatingTexts())
        return false;
    if (!app->AcquireSprite(tapSprite, "Tap") || tapSprite->GetFrameCount() < 1)
        return false;
    tapImage = tapSprite->GetFrame(0);
    if (!tapImage || !MakeHud())
        return false;
    trackSparkle = new (std::nothrow) TrackSparkle(app, this);
    if (!trackSparkle || !trackSparkle->Init())
        return false;
    menuButton = RequireWidget("btn_menu");
    return menuButton != nullptr;
}

// Runs ClearBoard, LoadLevel and SetupDifficulty before any counter is reset. A failed load
// returns its own result, and a failed difficulty set-up returns DifficultyFailure.
LoadResult GameplayScreen::StartLevel()
{
    ClearBoard();
    frameCounter = 0;
    levelTime = 0;
    LoadResult loaded = LoadLevel();
    if (loaded.failed())
        return loaded;
    if (!SetupDifficulty())
        return DifficultyFailure();
    lifeLost = 0;
    levelFinished = 0;
    frogReloadTimer = 1;
    levelScore = 0;
    coinsCollected = 0;
    powerUpsUsed = 0;
    timeBonus = 0;
    chainCount = curveCount;
    // Zeroed before the chains are filled, as FillChain adds one for each ball it lays.
    for (int32_t& count : colourCount)
        count = 0;
    for (int c = 0; c < curveCount; ++c) {
        curveLength[c] = curves[c].Length();
        rollInActive[c] = 1;
        // Must come before FillChain, which lays the chain out at startDistance[c].
        StartDistance(c);
        FillChain(c, c);
    }
    for (int32_t& frame : lastSpawnFrame)
        frame = -3300;
    reverseTimer = slowTimer = accuracyTimer = 0;
    targetReached = 0;
    chain = combo = bestChain = bestCombo = chainsEntered = 0;
    bombCollecting = 0;

    bool gauntlet = false;
    ModeProgress* progress = CurrentProgress(gauntlet);
    // The level-up flag is read once and cleared, so only the first start after a level-up skips
    // the bar's drain.
    const bool levelUp = progress && progress->levelUp;
    if (levelUp)
        progress->levelUp = false;
    HudLevelStart(levelUp);
    if (trackSparkle)
        trackSparkle->SetEnds();
    BuildBombPattern();
    // Equal to minus the coinInterval of 330 set in the constructor.
    lastCoinFrame = -330;

    ScreenTransition& transition = application->GetTransition();
    // For a quake transition the pan ends at the frog's centre, with a step on each axis of a
    // sixteenth of the distance. For example, start x raw 0 and centre x raw 3200 give an x step
    // of raw 200. The frog takes the transition's angle.
    if (transition.kind == kTransitionQuake && frog) {
        const FixedVec2 centre = CentreOf(frog->Bounds());
        transition.end = centre;
        transition.steps = FixedVec2(PanStep(transition.start.x, centre.x), PanStep(transition.start.y, centre.y));
        frog->SetAngle(transition.angle);
        transition.rate = Fixed16::FromDouble(0.075);
    }
    introFrames = 0;
    titleAlphas[0] = titleAlphas[1] = Fixed();
    previewSweeps = 0;
    playState = 0;
    return LoadResult();
}

void GameplayScreen::StartDistance(int c)
{
    // Where the track first shows on the display itself, whatever part of it the board's design
    // area covers.
    if (c < 0 || c >= kBoardCurves)
        return;
    Surface* display = application->GetScreenSurface();
    const int width = display ? display->GetWidth() : 0, height = display ? display->GetHeight() : 0;
    startDistance[c] =
        CurveStartDistance(curves[c], width, height, application->GetLayoutTable().fixed[kLayoutBallRadius]);
}

// index picks the chain slot and c the curve. The chain gets ballsPerNewChain balls at the curve's
// start distance, each with a colour from NextChainColour and a new sprite parked at (-400, -400).
// It starts at the roll-in speed with its entering flag set. Returns false for a bad slot or
// curve, or when a sprite can't be made or listed.
bool GameplayScreen::FillChain(int index, int c)
{
    BallChain* target = index >= 0 && index < kMaxChains ? chains[index] : nullptr;
    if (!target || c < 0 || c >= kBoardCurves)
        return false;
    target->LayOut(ballsPerNewChain, startDistance[c]);
    target->SetPath(&curves[c], c);
    lastChainColour = -1;
    const int laid = target->count;
    for (int i = 0; i < laid; ++i) {
        const int colour = NextChainColour();
        // The unique_ptr deletes the sprite if ballSprites refuses it; once Append succeeds the
        // list holds it and ownership is released.
        std::unique_ptr<BallSprite> owned(CreateBallSprite(colour));
        if (!owned || !ballSprites.Append(owned.get())) {
            // Only the balls that have a sprite stay in the chain.
            target->count = i;
            return false;
        }
        BallSprite* sprite = owned.release();
        KELO_ASSERT(colour >= 0 && colour < kBallColours);  // a sprite was made for it
        ++colourCount[colour];
        sprite->SetPositionAndSize(FixedVec2(Fixed::FromInt(-400), Fixed::FromInt(-400)),
                                   FixedVec2(sprite->Bounds().w, sprite->Bounds().h));
        Ball& ball = target->balls[i];
        ball.sprite = sprite;
        ball.colour = colour;
        ball.growth = Fixed::FromInt(1);
        ball.matched = 0;
        ball.isNew = 0;
    }
    target->speed = rollInSpeed;
    target->targetSpeed = rollInSpeed;
    target->entering = 1;
    return true;
}

// With a previous colour, repeats it when Random(25600) / 256 falls below repeatPercent. Otherwise
// it picks among enabled colours other than the last. With 0, 2 and 3 enabled and last 2, the pool
// is {0, 3} and Random(512) / 256 picks index 0 or 1. With no other colour enabled it returns the
// last one, which is -1 before any pick.
int GameplayScreen::NextChainColour()
{
    if (lastChainColour != -1 && GameApp::Random(25600) / 256 < repeatPercent)
        return lastChainColour;
    int pool[6];
    int n = 0;
    for (int c = 0; c < 6; ++c)
        if (colourEnabled[c] && c != lastChainColour)
            pool[n++] = c;
    if (n == 0)
        return lastChainColour;
    lastChainColour = pool[GameApp::Random(n * 256) / 256];
    return lastChainColour;
}

// Picks among colours that still have balls on the board. An empty board falls back to
// NextChainColour, which also updates lastChainColour.
int GameplayScreen::PickBoardColour()
{
    int pool[6];
    int n = 0;
    for (int c = 0; c < 6; ++c)
        if (colourCount[c] > 0)
            pool[n++] = c;
    if (n == 0)
        return NextChainColour();
    return pool[GameApp::Random(n * 256) / 256];
}

// Colours outside 0..5 give null, as does a sprite whose Init fails; that sprite is deleted first.
BallSprite* GameplayScreen::CreateBallSprite(int colour)
{
    if (colour < 0 || colour > 5)
        return nullptr;
    BallSprite* sprite = new (std::nothrow) BallSprite(application, colour);
    if (sprite && !sprite->Init())
        DeleteAndNull(sprite);
    return sprite;
}

bool GameplayScreen::CanSaveLevel()
{
    return !levelFinished && GetEndState() == 0;
}

bool GameplayScreen::DrawCapture(Surface* target)
{
    if (!target)
        return false;
    DrawBackground(target);
    return true;
}

// Does nothing when a modal child is already open. Held keys and the turn rate are cleared, so the
// frog does not keep turning when play resumes.
void GameplayScreen::OpenPauseDialog()
{
    if (FindModalChild())
        return;
    StopLoopingSounds();
    RunActionFromFile("keloui.txt", "acn_pause_on");
    for (uint8_t& held : keysHeld)
        held = 0;
    keyTurnRate = Fixed();
}

void GameplayScreen::StopLoopingSounds()
{
    SoundBank* sounds = application->GetSoundBank();
    if (!sounds)
        return;
    sounds->Stop(kEndPopSound);
    sounds->Stop(kRollingSound);
    sounds->Stop(kTrailSound);
}

int GameplayScreen::LossFadeValue() const
{
    return playState == kPlayLifeLost ? lossFadeValue : 0;
}

bool GameplayScreen::MakeHud()
{
    hud = new (std::nothrow) GameHud(application, this);
    return hud && hud->Load();
}

void GameplayScreen::HudLevelStart(bool levelUp)
{
    if (!hud)
        return;
    hud->RefreshLabels();
    // After a level-up the bar shows the new level's progress at once; otherwise it drains from
    // full to what the level has earned.
    if (!levelUp)
        hud->FillBar();
}

void GameplayScreen::HudFrame()
{
    if (hud)
        hud->Update();
}

void GameplayScreen::OnQuakeBreaking()
{
    if (hud)
        hud->FollowCaption();
}

void GameplayScreen::HudBackground()
{
    if (hud && levelImage)
        hud->DrawFrame(levelImage, false);
}

// Only curves 0 and 1 can glow their hole here; the trail sound gives way to the at-hole sound
// only in play state 1.
void GameplayScreen::OnSparkleAtHole(int c)
{
    Hole* hole = c >= 0 && c < 2 ? curves[c].GetHole() : nullptr;
    if (hole)
        hole->StartGlow();
    if (playState != 1)
        return;
    if (SoundBank* sounds = application->GetSoundBank()) {
        sounds->Stop(kTrailSound);
        sounds->Play(kTrailAtHoleSound);
    }
}
