/*
 * Checks a loaded or stepped board against its own rules and returns the first one broken.
 * ValidateBoard first checks the board's own fields and the one flying shot. It then hands each
 * chain slot to ValidateChainIn, which checks the chain's fields, runs BrokenBallRule on each
 * ball, checks that balls stand in order from the head back, and checks that serials are unique.
 * Last, it compares the board's chain count and colour counts with what the chains hold, and
 * checks the shot against any ball still growing into place. A BoardFault carries the rule's text,
 * the chain's slot and the ball's index, or -1 where they do not apply.
 */
#include "game/play/board_validation.h"

#include <algorithm>

#include "game/play/gameplay_screen.h"

namespace {

// A bound on both pull fields, in Fixed px per frame, on either side of zero.
const Fixed kMaxPull = Fixed::FromInt(256);

// Flag bytes must be exactly 0 or 1; any other byte counts as broken.
bool IsFlag(uint8_t flag)
{
    return flag == 0 || flag == 1;
}

// The ball's own fields; the rules between balls are the chain's.
const char* BrokenBallRule(const Ball& ball)
{
    // ValidateBoard uses the colour as an index into its colour tally, so it must be in range
    // before any count is taken.
    if (ball.colour < 0 || ball.colour >= kBallColours)
        return "colour outside 0..5";
    if (ball.growth < Fixed() || ball.growth > Fixed::FromInt(1))
        return "growth outside 0..1";
    if (!IsFlag(ball.matched) || !IsFlag(ball.tunnel))
        return "match or tunnel flag neither 0 nor 1";
    if (ball.isNew < -1 || ball.isNew > 2)
        return "new flag outside -1..2";
    if (ball.gapCount < 0 || ball.gapCount > kMaxGapsCrossed)
        return "gaps crossed outside 0..5";
    // At most kMaxGapsCrossed entries are checked, so the pairwise search for a repeated key stays
    // small.
    for (int g = 0; g < ball.gapCount; ++g) {
        if (ball.gaps[g].width <= 0)
            return "gap crossed without width";
        for (int h = 0; h < g; ++h)
            if (ball.gaps[h].key == ball.gaps[g].key)
                return "gap crossed twice";
    }
    // A run only ever rolls back to close a gap, and speeds up doing so.
    if (ball.pullSpeed > Fixed() || ball.pullAcceleration < Fixed())
        return "pull speed forward or pull acceleration negative";
    // Far past any closing speed a level sets, and far from where a step of it would wrap.
    if (ball.pullSpeed < -kMaxPull || ball.pullAcceleration > kMaxPull)
        return "pull past 256 px a frame";
    if (ball.serial == 0)
        return "ball without a serial";
    return nullptr;
}

// The slot only labels the fault; ValidateChain passes -1 for a chain that has no slot.
BoardFault ValidateChainIn(const BallChain& chain, int slot)
{
    // This bound also keeps the serials array below from being overrun.
    if (chain.count < 0 || chain.count > kMaxChainBalls)
        return BoardFault{"count outside 0..200", slot, -1};
    if (chain.curveIndex < 0 || chain.curveIndex >= kBoardCurves)
        return BoardFault{"curve index outside the board's curves", slot, -1};
    if (chain.speedDelay < 0 || chain.pullBackDelay < 0 || chain.pullRelaxDelay < 0)
        return BoardFault{"negative delay", slot, -1};
    if (!IsFlag(chain.entering))
        return BoardFault{"entering flag neither 0 nor 1", slot, -1};
    // With speed and target equal, any step is accepted. Otherwise the step must point toward the
    // target: speed 2 with target 3 needs a step above 0.
    if (chain.speed != chain.targetSpeed) {
        const bool rising = chain.targetSpeed > chain.speed;
        if (rising ? chain.speedStep <= Fixed() : chain.speedStep >= Fixed())
            return BoardFault{"speed ramps away from its target", slot, -1};
    }

    // The serials are copied out so that sorting leaves the balls' order alone; once sorted, any
    // duplicates sit next to each other.
    int32_t serials[kMaxChainBalls];
    for (int i = 0; i < chain.count; ++i) {
        const Ball& ball = chain.balls[i];
        if (const char* rule = BrokenBallRule(ball))
            return BoardFault{rule, slot, i};
        // Head first: every ball stands no further along the track than the one before it.
        if (i > 0 && ball.distance > chain.balls[i - 1].distance)
            return BoardFault{"distances out of order", slot, i};
        serials[i] = ball.serial;
    }
    std::sort(serials, serials + chain.count);
    if (std::adjacent_find(serials, serials + chain.count) != serials + chain.count)
        return BoardFault{"two balls share a serial", slot, -1};
    return BoardFault();
}

}  // namespace

BoardFault ValidateChain(const BallChain& chain)
{
    return ValidateChainIn(chain, -1);
}

BoardFault ValidateBoard(const GameplayScreen& screen)
{
    if (screen.playState < kPlayStart || screen.playState > kPlayLifeLost)
        return BoardFault{"play state outside 0..6", -1, -1};
    if (screen.curveCount < 0 || screen.curveCount > kBoardCurves)
        return BoardFault{"curve count outside 0..2", -1, -1};
    if (screen.shotCount < 0 || screen.shotCount > 1)
        return BoardFault{"shot count outside 0..1", -1, -1};
    if (screen.shotCount == 1 && (screen.shot.colour < 0 || screen.shot.colour >= kBallColours))
        return BoardFault{"flying shot of no colour", -1, -1};
    // The shot becomes a chain ball as it lands, with all its fields.
    if (screen.shotCount == 1)
        if (const char* rule = BrokenBallRule(screen.shot))
            return BoardFault{rule, -1, -1};

    int holding = 0, growing = 0;
    int colours[kBallColours] = {};
    const Fixed settled = Fixed::FromInt(1);
    for (int slot = 0; slot < kMaxChains; ++slot) {
        const BallChain* chain = screen.chains[slot];
        if (!chain)
            continue;
        // The chain's own checks run first, so its curve index is below kBoardCurves before it
        // indexes screen.curves, and each colour is in range before it is tallied.
        if (BoardFault broken = ValidateChainIn(*chain, slot); broken.failed())
            return broken;
        // An empty chain may occupy a slot but does not count toward chainCount.
        if (chain->count == 0)
            continue;
        ++holding;
        if (chain->curveIndex >= screen.curveCount)
            return BoardFault{"chain on a curve the level lacks", slot, -1};
        // A null path passes; only a set path must be its own curve's track.
        if (chain->path && chain->path != &screen.curves[chain->curveIndex])
            return BoardFault{"chain rolls on another curve's track", slot, -1};
        for (int i = 0; i < chain->count; ++i) {
            const Ball& ball = chain->balls[i];
            ++colours[ball.colour];
            growing += ball.growth < settled ? 1 : 0;
            if (ball.sprite && ball.sprite->IsDead())
                return BoardFault{"ball sprite killed", slot, i};
            if (ball.sprite && ball.sprite->GetColour() != ball.colour)
                return BoardFault{"ball sprite of another colour", slot, i};
        }
    }
    if (screen.chainCount != holding)
        return BoardFault{"chain count differs from the chains holding balls", -1, -1};
    for (int c = 0; c < kBallColours; ++c)
        if (screen.colourCount[c] != colours[c])
            return BoardFault{"colour count differs from the balls", -1, -1};
    // One shot at a time: it flies, or grows into its chain, until it settles or misses.
    if (growing > 1)
        return BoardFault{"more than one ball growing into place", -1, -1};
    if (growing == 1 && !screen.shotPending)
        return BoardFault{"ball growing with no shot pending", -1, -1};
    if (growing == 1 && screen.shotCount == 1)
        return BoardFault{"shot flying while a ball grows into place", -1, -1};
    // A pending shot must still exist somewhere, either flying or growing into its chain.
    if (screen.shotPending && screen.shotCount == 0 && growing == 0)
        return BoardFault{"shot pending with none flying or growing", -1, -1};
    return BoardFault();
}
