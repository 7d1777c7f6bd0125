/*
 * Watches each playing frame for a ball chain reaching its hole, and then runs the life-loss
 * sequence until the player continues. CheckHole finds the furthest head on each curve, which
 * UpdateHoleCover and FeedTrackSparkle turn into a hole cover frame and a sparkle rate. It calls
 * LoseLife when a head stays at the path's end or overshoots it. LoseLifeSequence then spins the
 * frog, fades the board and moves the chains until every curve is drained, after which it shows a
 * lives message. Once waitingAfterLoss is set, key and pointer presses go to ContinueAfterLoss,
 * which either pays a life and restarts the level or opens the lost statistics.
 */
#include "engine/core/format_text.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "engine/ui/string_table.h"
#include "game/app/game_app.h"
#include "game/app/game_events.h"
#include "game/app/player_record.h"
#include "game/app/sound_bank.h"
#include "game/play/frog.h"
#include "game/play/gameplay_rules_end.h"
#include "game/play/gameplay_screen.h"
#include "game/play/hole.h"
#include "game/play/track_sparkle.h"

// The hole watch of every playing frame and what follows a chain reaching its hole: the chains
// rush in while the frog spins and the board darkens, then a message tells the lives left and
// the player's press (or, with none left, the lost statistics) decides.

namespace {

// The warning sparkle's repeat rate, from a head at the danger point to one at the hole.
constexpr int32_t kSlowestRepeatRaw = 1;   // 0.004
constexpr int32_t kFastestRepeatRaw = 13;  // 0.05

// A chain counts only when it exists, holds balls and has a path, since callers read balls[0] and
// path->Length() without further checks.
bool HoldsBalls(const BallChain* chain)
{
    return chain && chain->count > 0 && chain->path;
}

int LivesOf(GameplayScreen& screen)
{
    ModeProgress* progress = gameplay_end::Progress(screen);
    return progress ? progress->lives : 0;
}

// With no progress record the lives read as 0, so this is a game over. Lives of 1 or fewer end the
// game, while lives of 2 leave one more try once a life is paid.
bool IsGameOver(GameplayScreen& screen)
{
    return screen.IsSurvival() || LivesOf(screen) < 2;
}

}  // namespace

void GameplayScreen::CheckHole()
{
    if (!lifeLost && !levelFinished) {
        // furthestHead is cleared each frame and rebuilt as the largest head distance among the
        // chains on that curve, so it never keeps a chain that has gone.
        for (int c = 0; c < curveCount && c < kBoardCurves; ++c) {
            if (Hole* hole = curves[c].GetHole())
                hole->furthestHead = Fixed();
        }
        for (BallChain* chain : chains) {
            Hole* hole = HoldsBalls(chain) ? chain->path->GetHole() : nullptr;
            if (hole && hole->furthestHead < chain->balls[0].distance)
                hole->furthestHead = chain->balls[0].distance;
        }
        for (int c = 0; c < curveCount && c < kBoardCurves; ++c)
            UpdateHoleCover(c);
        // The overshoot is 1.5 collision distances, so with 32 a head 48 past the path's length
        // loses a life at once, without the countdown.
        const Fixed overshoot = collisionDistance + Fixed::ShiftRight(collisionDistance, 1);
        for (BallChain* chain : chains) {
            if (!HoldsBalls(chain))
                continue;
            const Fixed length = chain->path->Length();
            const Ball& head = chain->balls[0];
            // Only frames with no shot settling count down: a shot may yet pull the head back.
            if (head.distance >= length && shotPending == 0 && --holeCountdown < 1) {
                holeCountdown = gameplay_end::kHoleCountdown;
                if (head.pullSpeed.raw >= 0)
                    LoseLife();
            }
            if (head.distance >= length + overshoot)
                LoseLife();
        }
        // On the frame a life is lost, every curve's sparkle stops (zero rate) and its hole cover
        // heads for its last frame.
        if (lifeLost) {
            for (int c = 0; c < curveCount && c < kBoardCurves; ++c) {
                if (trackSparkle)
                    trackSparkle->SetRepeat(c, Fixed(), Fixed());
                if (Hole* hole = curves[c].GetHole())
                    hole->SetCoverTargetLast();
            }
        }
    }
    // This runs on every frame of the loss, even though the block above is skipped then.
    if (lifeLost) {
        for (BallChain* chain : chains) {
            if (chain)
                chain->SetTargetSpeed(rushSpeed, false);
        }
    }
}

void GameplayScreen::UpdateHoleCover(int curve)
{
    Hole* hole = curve >= 0 && curve < kBoardCurves ? curves[curve].GetHole() : nullptr;
    if (lifeLost || levelFinished || !hole || hole->GetCoverFrameCount() <= 0)
        return;
    const int frames = hole->GetCoverFrameCount();
    const Fixed head = hole->furthestHead;
    const Fixed danger = dangerPoint[curve];
    // A head at or before the danger point shows the open cover, frame 0.
    if (head <= danger) {
        hole->SetCoverTarget(0);
        return;
    }
    const Fixed end = curveLength[curve];
    // Equal lengths would divide by zero below.
    if (end == danger)
        return;
    // The cover frame is proportional to the head's way from danger to end. For danger 1000, end
    // 2000, head 1500 and 10 frames, the frame is 5; a head at 2000 gives 10, which is clamped to
    // 9.
    int frame = (Fixed::MultiplyInt(head - danger, frames) / (end - danger)).ToInt();
    frame = frame < 0 ? 0 : frame > frames - 1 ? frames - 1 : frame;
    hole->SetCoverTarget(frame);
}

void GameplayScreen::FeedTrackSparkle()
{
    if (lifeLost || levelFinished || !trackSparkle)
        return;
    for (int c = 0; c < curveCount && c < kBoardCurves; ++c) {
        Hole* hole = curves[c].GetHole();
        const Fixed head = hole ? hole->furthestHead : Fixed();
        const Fixed danger = dangerPoint[c];
        // Below danger the sparkle gets a zero rate but is still told where the head is.
        if (head < danger) {
            trackSparkle->SetRepeat(c, Fixed(), head);
            continue;
        }
        const Fixed length = curveLength[c];
        if (length == danger)
            continue;
        // The nearer the head is to the hole, the more often a sparkle runs from it.
        const Fixed span = Fixed::Raw(kFastestRepeatRaw - kSlowestRepeatRaw);
        // The rate grows linearly from raw 1 at danger to raw 13 at the curve's end, so a head
        // halfway gets about 1 + 6 = raw 7. Heads past the end are clamped below.
        Fixed rate = Fixed::Raw(kSlowestRepeatRaw) + (head - danger) * span / (length - danger);
        if (rate.raw < kSlowestRepeatRaw)
            rate = Fixed::Raw(kSlowestRepeatRaw);
        if (rate.raw > kFastestRepeatRaw)
            rate = Fixed::Raw(kFastestRepeatRaw);
        trackSparkle->SetRepeat(c, rate, head);
    }
}

void GameplayScreen::LoseLife()
{
    // Two chains at their holes in one frame lose one life, and the rolling sound starts once.
    if (lifeLost)
        return;
    lifeLost = 1;
    playState = kPlayLifeLost;
    // The spin starts from the frog's current angle, so it does not jump.
    frogSpinAngle = frog ? frog->GetAngle() : Fixed();
    if (SoundBank* sounds = application ? application->GetSoundBank() : nullptr)
        sounds->PlayLooped(kRollingSound);
}

void GameplayScreen::LoseLifeSequence()
{
    if (!lifeLost || levelFinished || playState != kPlayLifeLost)
        return;
    if (lossFade < 255)
        ++lossFade;
    // The spin speeds up by raw 51 each frame, and the angle is kept in [0, 360).
    frogSpinSpeed += Fixed::Raw(51);
    frogSpinAngle += frogSpinSpeed;
    while (frogSpinAngle >= Fixed::FromInt(360))
        frogSpinAngle -= Fixed::FromInt(360);
    if (frog)
        frog->SetAngle(frogSpinAngle);

    // Phase one: chains keep moving until every curve's last ball is past its length plus
    // lifeLostSpeed. Curves with no chain stay drained.
    if (!waitingAfterLoss) {
        bool drained[kBoardCurves] = {true, true};
        for (BallChain* chain : chains) {
            if (!HoldsBalls(chain))
                continue;
            bool pause = false;
            const Fixed step = ChainSpeed(*chain, pause);
            for (int i = 0; i < chain->count; ++i)
                chain->balls[i].distance += step;
            chain->Update(this);
            const Fixed length = chain->path->Length();
            int curve = chain->curveIndex;
            if (chain->balls[chain->count - 1].distance <= length + lifeLostSpeed && curve >= 0 && curve < kBoardCurves)
                drained[curve] = false;
        }
        if (drained[0]) {
            if (Hole* hole = curves[0].GetHole())
                hole->ResetCoverTarget();
        }
        if (curveCount > 1 && drained[1]) {
            if (Hole* hole = curves[1].GetHole())
                hole->ResetCoverTarget();
        }
        // Once all curves are drained, waitingAfterLoss is set, which also lets OnRulesKey and
        // OnRulesPointer start taking input.
        const bool allDrained = drained[0] && (curveCount < 2 || drained[1]);
        if (allDrained) {
            StopLoopingSounds();
            if (SoundBank* sounds = application ? application->GetSoundBank() : nullptr)
                sounds->Play(IsGameOver(*this) ? kGameOverSound : kLivesLeftSound);
        }
        waitingAfterLoss = allDrained ? 1 : 0;
    }
    if (!waitingAfterLoss)
        return;

    // lossFadeValue drops by 3 per frame, reaching -255 after 85 frames.
    lossFadeValue -= 3;
    if (lossFadeValue < -255)
        lossFadeValue = -255;
    // The message is built once. With no string table the text stays empty, so it is tried again
    // on the next frame. For 4 lives the lives-left format gets 3 and 4.
    if (lossMessage.IsEmpty()) {
        const int lives = LivesOf(*this);
        StringTable* texts = application ? application->GetLanguageTable() : nullptr;
        String text;
        if (texts) {
            if (lives < 2 || IsSurvival()) {
                texts->Lookup(text, "STR_LIVESGAMEOVER");
            } else if (lives == 2) {
                texts->Lookup(text, "STR_LIVESLAST");
            } else {
                String format;
                texts->Lookup(format, "STR_LIVESLEFT");
                text = FormatText(format.CStr() ? format.CStr() : "", {lives - 1, lives});
            }
        }
        lossMessage = text;
        PlaceLossMessage();
    }
    if (messageFrames < gameplay_end::kMessageFrames)
        ++messageFrames;
    // At a game over, no press is needed: the lost statistics open once the message frames have
    // run.
    if (messageFrames >= gameplay_end::kMessageFrames && IsGameOver(*this))
        ShowLostStatsDialog();
}

void GameplayScreen::PlaceLossMessage()
{
    Font* font = application ? application->GetMainFont() : nullptr;
    Surface* display = application ? application->GetScreenSurface() : nullptr;
    if (font && display) {
        // Centred: half the space left beside the text's width, and above the line height.
        messageX = (display->GetWidth() - font->MeasureText(lossMessage.CStr())) >> 1;
        messageY = (display->GetHeight() - font->GetLineHeight()) >> 1;
    }
}

namespace {

// The first press after the message: with lives to spare one is paid and the level starts
// again; otherwise the lost statistics open. A press after the payment does nothing: the screen
// may still take input while it fades out.
void ContinueAfterLoss(GameplayScreen& screen)
{
    // endState becomes 1 on the first payment, so a second press cannot pay another life.
    if (screen.endState != 0)
        return;
    if (IsGameOver(screen)) {
        screen.ShowLostStatsDialog();
        return;
    }
    ModeProgress* progress = gameplay_end::Progress(screen);
    if (!progress)
        return;
    screen.endState = 1;
    // The life is taken before SaveResumeState, so the saved resume state already holds the lower
    // count.
    --progress->lives;
    if (GameApp* app = screen.application) {
        app->SaveResumeState();
        screen.SendEvent(app, kEventPlayLevel, nullptr, 0, true);
    }
}

}  // namespace

bool GameplayScreen::OnRulesKey(int key, bool down)
{
    if (!waitingAfterLoss)
        return false;
    // The lost statistics (or any dialog) take the keys while they are open.
    if (FindModalChild()) {
        GameScreen::OnKey(key, down);
        return true;
    }
    // Only a key down continues, but key ups are still consumed while waiting.
    if (down)
        ContinueAfterLoss(*this);
    return true;
}

bool GameplayScreen::OnRulesPointer(int, int, int, int phase)
{
    if (!waitingAfterLoss)
        return false;
    // Other pointer phases are swallowed while waiting, so they reach nothing else.
    if (phase == kPointerDown)
        ContinueAfterLoss(*this);
    return true;
}
