// Matches taken off the board, their points, the extra-life rule, the level target (and survival's
// next level on the same board), and the questions the level end asks of the effects.
#include <algorithm>

#include "game/app/game_app.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/app/sound_bank.h"
#include "game/play/gameplay_rules_end.h"
#include "game/play/gameplay_screen.h"
#include "game/play/hole.h"
#include "game/play/track_sparkle.h"
#include "game/tables/progression.h"

namespace {

// By combo: 1 (or none), 2, 3, 4 and more.
constexpr int kChimeSounds[4] = {kChime1Sound, kChime2Sound, kChime3Sound, kChime4Sound};
// An extra life comes each time the level's score plus the mode's saved score crosses a multiple
// of this.
constexpr int kPointsPerLife = 50000;
// Frames a chain holds still after its tail ball is taken.
constexpr int kTailWaitFrames = 32;
constexpr int kTargetFlashFrames = 22;
// IsEndSweepDone needs more quiet frames than this, so 16 frames with no live explosion.
constexpr int kQuietFramesNeeded = 15;

}  // namespace

void GameplayScreen::PlayRulesSound(int index, bool looped)
{
    // Without an application or a sound bank the sound is skipped.
    SoundBank* sounds = application ? application->GetSoundBank() : nullptr;
    if (!sounds)
        return;
    if (looped)
        sounds->PlayLooped(index);
    else
        sounds->Play(index);
}

Fixed GameplayScreen::CurveHeadDistance(int curve) const
{
    const Hole* hole = curves[curve].GetHole();
    return hole ? hole->furthestHead : Fixed();
}

// Takes every matched ball off the chain in one pass, then fires the power-ups those balls
// carried, updates combo and chain counts, scores the match, checks the target and plays its
// sounds. The loop advances i only past a kept ball.
void GameplayScreen::CollectExploded(BallChain& target)
{
    if (target.count < 1)
        return;
    int removed = 0, gapBonusSum = 0, largestGapCount = 0;
    int matchX = 0, matchY = 0, matchColour = -1;
    bool carried[kPowerUpKinds] = {};
    Fixed bombX, bombY;
    const Fixed settled = Fixed::FromInt(1);

    for (int i = 0; i < target.count;) {
        Ball& ball = target.balls[i];
        if (!ball.matched) {
            // A bonus that was not cashed in by the time the ball settled is gone.
            if (ball.growth >= settled && ball.GetGapBonusPoints() != 0)
                ball.SetGapBonus(0, 0);
            ++i;
            continue;
        }
        gapBonusSum += ball.GetGapBonusPoints();
        largestGapCount = std::max(largestGapCount, static_cast<int>(ball.GetGapBonusCount()));
        ball.SetGapBonus(0, 0);
        // The second ball taken in chain order places and colours the score text; with only one
        // taken, the text goes at (0, 0) with colour -1.
        if (++removed == 2) {
            matchX = ball.position.x.ToInt();
            matchY = ball.position.y.ToInt();
            matchColour = ball.colour;
        }
        // Colour counts never drop below 0.
        if (ball.colour >= 0 && ball.colour < kBallColours && colourCount[ball.colour] > 0)
            --colourCount[ball.colour];
        SpawnBallExplosion(ball.position.x, ball.position.y, ball.sprite ? ball.sprite->GetColour() : ball.colour);
        // A matched ball still growing is the shot just inserted, so the shot is no longer
        // pending.
        if (ball.growth < settled)
            shotPending = 0;
        if (ball.sprite) {
            const int kind = ball.sprite->GetPowerUp();
            if (kind >= 0 && kind < kPowerUpKinds) {
                carried[kind] = true;
                if (kind == kPowerBomb) {
                    const FixedRect& r = ball.sprite->Bounds();
                    // The bomb's centre is rounded to whole pixels; with two bomb balls the later
                    // one wins. The other power-ups also receive these coordinates, which stay 0
                    // when no bomb ball went.
                    bombX = Fixed::FromInt((r.x + r.HalfWidth()).ToInt());
                    bombY = Fixed::FromInt((r.y + r.HalfHeight()).ToInt());
                }
            }
        }
        // Checked before RemoveBall, while i still indexes the tail.
        if (i == target.count - 1) {
            // The tail went: the chain stops and holds still for a while before moving on.
            target.speed = Fixed();
            target.SetTargetSpeed(Fixed(), true);
            target.speedDelay = kTailWaitFrames;
        }
        target.RemoveBall(i);
    }

    if (target.count < 1) {
        // An emptied chain records where its curve's head stood, for the end sweep; an
        // out-of-range curve index falls back to curve 0.
        const int curve = target.curveIndex >= 0 && target.curveIndex < kBoardCurves ? target.curveIndex : 0;
        endSweepStart[curve] = CurveHeadDistance(curve);
        --chainCount;
        KELO_ASSERT(chainCount >= 0);
    }

    // Reverse and Slow Down never start together: Reverse wins.
    if (carried[kPowerReverse])
        TriggerPowerUp(kPowerReverse, bombX, bombY);
    else if (carried[kPowerSlow])
        TriggerPowerUp(kPowerSlow, bombX, bombY);
    if (carried[kPowerAccuracy])
        TriggerPowerUp(kPowerAccuracy, bombX, bombY);
    if (carried[kPowerBomb])
        TriggerPowerUp(kPowerBomb, bombX, bombY);

    // Nothing taken: no score, no sounds.
    if (removed < 1)
        return;
    // Only a match of two or more balls counts; balls taken by the bomb raise no combo. The first
    // match of a shot (combo 1) extends the chain; the second (combo 2) counts once in combos.
    if (removed > 1) {
        if (!bombCollecting) {
            ++combo;
            bestCombo = std::max(bestCombo, combo);
            if (combo == 1) {
                ++chain;
                bestChain = std::max(bestChain, chain);
            }
            if (combo == 2)
                ++combos;
        }
        matchedFlag = 1;
    }
    if (gapBonusSum > 0)
        ++gapShots;
    ScoreMatch(matchX, matchY, removed, matchColour, gapBonusSum, largestGapCount);
    CheckTargetReached();

    PlayRulesSound(combo < 3 ? kBallsDestroyedSound : kBallsDestroyedBigSound);
    // Combo 0 or 1 picks chime 0, 2 picks 1, 3 picks 2, and 4 or more picks 3.
    const int chime = combo >= 4 ? 3 : combo == 3 ? 2 : combo == 2 ? 1 : 0;
    PlayRulesSound(kChimeSounds[chime]);
    if (combo == 1 && chain > 4)
        PlayRulesSound(kChainSound);
}

// Example: 4 balls at combo 3 with a 50 gap bonus give 40 + 50 + 200 = 290; 3 balls at combo 1 in
// chain 6 give 30 + 10 + 100 = 140.
void GameplayScreen::ScoreMatch(int x, int y, int ballCount, int colour, int gapBonus, int gapCount)
{
    int points = ballCount * 10 + gapBonus;
    if (combo > 1)
        points += (combo - 1) * 100;
    if (chain > 4 && combo == 1)
        points += (chain - 5) * 10 + 100;
    AddScore(points);
    ShowScoreText(points, x, y, colour, combo, combo == 1 ? chain : 0, gapBonus, gapCount);
}

// Survival, or having no progress, only adds to the level score. Otherwise the sums are taken in
// 64 bits: with progress 48000 and level 1500, adding 600 moves 49500 to 50100, crossing 50000, so
// one life is added.
void GameplayScreen::AddScore(int points)
{
    bool gauntlet = false;
    ModeProgress* progress = CurrentProgress(gauntlet);
    if (IsSurvival() || !progress) {
        levelScore = SaturatedAdd(levelScore, points);
        return;
    }
    // One life per addition, however many multiples it crosses.
    const int64_t before = (int64_t(levelScore) + progress->score) / kPointsPerLife;
    levelScore = SaturatedAdd(levelScore, points);
    const int64_t after = (int64_t(levelScore) + progress->score) / kPointsPerLife;
    if (before != after) {
        progress->lives = SaturatedAdd(progress->lives, 1);
        PlayRulesSound(kExtraLifeSound);
    }
}

void GameplayScreen::AddCoinBonus(Fixed x, Fixed y, int points)
{
    AddScore(points);
    ShowCoinBonusText(points, x.ToInt(), y.ToInt());
}

void GameplayScreen::AddPlainBonus(int x, int y, int points)
{
    AddScore(points);
    // A plain bonus text: no colour, combo, chain or gap.
    ShowScoreText(points, x, y, -1, 0, 0, 0, 0);
}

void GameplayScreen::SpawnBallExplosion(Fixed x, Fixed y, int colour)
{
    AddExplosion(x, y, colour, 0);
}

void GameplayScreen::FlashBallSprites()
{
    for (int i = 0; i < ballSprites.Count(); ++i) {
        BallSprite* sprite = ballSprites.Get(i);
        // Dead sprites are skipped.
        if (sprite && !sprite->IsDead())
            sprite->Flash(kTargetFlashFrames);
    }
}

// Once the target is reached outside survival, this returns at once. In survival,
// FoldLevelIntoProgress with clear sets the level score back to 0, and SetupDifficulty sets the
// next target.
void GameplayScreen::CheckTargetReached()
{
    if (targetReached || levelScore < targetScore)
        return;
    const int curvesInPlay = std::clamp(curveCount, 0, static_cast<int>(kBoardCurves));
    if (!IsSurvival()) {
        targetReached = 1;
        FlashBallSprites();
        bool pastHalf = false;
        for (int c = 0; c < curvesInPlay; ++c)
            if (CurveHeadDistance(c) > Fixed::ShiftRight(curveLength[c], 1))
                pastHalf = true;
        if (pastHalf)
            TriggerPowerUp(kPowerReverse, Fixed(), Fixed());
        PlayRulesSound(kTargetSound);
        return;
    }

    // Survival: the next level starts on this board, paid for by how far each head still has to go.
    FlashBallSprites();
    bool reverse = false;
    int bonus = 0;
    for (int c = 0; c < curvesInPlay; ++c) {
        const Fixed length = curveLength[c];
        const Fixed head = CurveHeadDistance(c);
        const Fixed d = std::min(head, length);
        // Example: length 1000 and head 250 pay 75; head 600 pays 40 and starts Reverse. A head
        // past the end pays 0 and starts nothing.
        if (head <= length && d > Fixed::ShiftRight(length, 1))
            reverse = true;
        if (length.raw > 0)
            bonus += (Fixed::Divide(length - d, length) * Fixed::FromInt(100)).ToInt();
    }
    levelScore = SaturatedAdd(levelScore, bonus);
    gameplay_end::FoldLevelIntoProgress(*this, true);
    bool gauntlet = false;
    if (ModeProgress* progress = CurrentProgress(gauntlet)) {
        progress->stage = SaturatedAdd(progress->stage, 1);
        const int rank = Gauntlet::RankOfLevel(progress->stage);
        ProfileStore* profiles = application->GetProfiles();
        PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
        const int map = progress->gauntletMap;
        // The map's rank is only ever raised.
        if (player && map >= 0 && map < kMapRankCount && player->mapRanks[map] < rank)
            player->mapRanks[map] = static_cast<int8_t>(rank);
    }
    // Run after the stage rises, so the new target and speeds are the next level's.
    SetupDifficulty();
    ShowTitleBanner();
    if (reverse)
        TriggerPowerUp(kPowerReverse, Fixed(), Fixed());
    PlayRulesSound(kTargetSound);
}

bool GameplayScreen::IsLevelCleared()
{
    if (lifeLost || !targetReached)
        return false;
    // Chains with an out-of-range curve index are ignored.
    for (BallChain* c : chains)
        if (c && c->count > 0 && c->curveIndex >= 0 && c->curveIndex < kBoardCurves)
            return false;
    return true;
}

bool GameplayScreen::NoEffectsPending()
{
    for (int i = 0; i < effects.Count(); ++i) {
        const GameObject* object = effects.Get(i);
        const int type = object ? object->Type() : -1;
        // Only star emitters, explosions and coins hold the level end; null objects are ignored.
        if (type == kObjectStarEmitter || type == kObjectExplosion || type == kObjectCoin)
            return false;
    }
    return true;
}

void GameplayScreen::StartPreviewSweep()
{
    // Runs on curve 0, or on curve 1 only when there are two curves; an index outside the board's
    // curves does nothing.
    if (!trackSparkle || !(previewSweeps < 1 || curveCount == 2) || previewSweeps < 0 || previewSweeps >= kBoardCurves)
        return;
    trackSparkle->Start(previewSweeps, Fixed(), TrackSparkle::kPreview);
    PlayRulesSound(kTrailSound, true);
}

void GameplayScreen::StartEndSweep()
{
    if (!trackSparkle || !(endSweepCurve < 1 || curveCount == 2) || endSweepCurve < 0 || endSweepCurve >= kBoardCurves)
        return;
    // The sweep starts where the curve's last chain emptied.
    trackSparkle->Start(endSweepCurve, endSweepStart[endSweepCurve], TrackSparkle::kSweep);
    PlayRulesSound(kEndPopSound, true);
}

// Only live explosions are updated; a frame in which none remains alive after its update counts as
// quiet.
void GameplayScreen::UpdateEndExplosions()
{
    bool anyAlive = false;
    for (int i = 0; i < effects.Count(); ++i) {
        GameObject* object = effects.Get(i);
        if (!object || object->Type() != kObjectExplosion || object->IsDead())
            continue;
        object->Update();
        if (!object->IsDead())
            anyAlive = true;
    }
    PurgeDeadObjects(effects);
    if (!anyAlive)
        ++quietFrames;
}

bool GameplayScreen::IsEndSweepDone()
{
    // Neither curve's sparkle may still be running.
    if (trackSparkle && (trackSparkle->IsActive(0) || trackSparkle->IsActive(1)))
        return false;
    return quietFrames > kQuietFramesNeeded;
}
