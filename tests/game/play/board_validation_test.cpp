/*
 * Each case lays one fresh three-ball chain on a single-track board, confirms it is valid, breaks
 * one thing, and checks that ValidateBoard reports the expected rule text and chain and ball
 * indices. Most cases break the chain's fields directly. FlyShot puts a shot in flight first, so
 * that the rules about the flying shot can be broken too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/play/rolling_board.h"

namespace {

// A shot in flight as the frog fires it.
void FlyShot(GameplayScreen& b)
{
    // A fresh serial keeps the shot from sharing one with a chain ball, and setting pending with
    // the count keeps the assert below passing.
    b.shot.Reset();
    b.shot.serial = Ball::NewSerial();
    b.shotCount = b.shotPending = 1;
    ASSERT_TRUE(BoardValid(b));
}

}  // namespace

// A board laid by hand keeps every rule; each way of breaking one is caught and named where it
// broke, so the checks the rule tests and the flows make after each step can fail.
TEST(BoardValidation, EachBrokenRuleIsNamedWhereItBroke)
{
    // A chain or ball of -1 marks a fault not tied to one chain or ball.
    struct Case {
        const char* rule;
        int chain, ball;
        std::function<void(GameplayScreen&, BallChain&)> breakIt;
    };
    const Case cases[] = {
        {"distances out of order", 0, 2, [](GameplayScreen&, BallChain& c) { c.balls[2].distance = F(380); }},
        {"growth outside 0..1", 0, 1, [](GameplayScreen&, BallChain& c) { c.balls[1].growth = F(2); }},
        {"two balls share a serial", 0, -1,
         [](GameplayScreen&, BallChain& c) { c.balls[2].serial = c.balls[0].serial; }},
        {"gap crossed twice", 0, 0,
         [](GameplayScreen&, BallChain& c) {
             // The same gap record held twice on one ball.
             c.balls[0].gaps[0] = c.balls[0].gaps[1] = GapCrossed{0, 40, 7};
             c.balls[0].gapCount = 2;
         }},
        {"pull speed forward or pull acceleration negative", 0, 0,
         [](GameplayScreen&, BallChain& c) { c.balls[0].pullSpeed = F(1); }},
        {"pull past 256 px a frame", 0, 1, [](GameplayScreen&, BallChain& c) { c.balls[1].pullSpeed = F(-257); }},
        {"speed ramps away from its target", 0, -1,
         [](GameplayScreen&, BallChain& c) {
             // A negative step with a target of 2 points the ramp away from its target.
             c.targetSpeed = F(2);
             c.speedStep = Fixed::Raw(-1);
         }},
        {"chain count differs from the chains holding balls", -1, -1,
         [](GameplayScreen& b, BallChain&) { b.chainCount = 2; }},
        {"colour count differs from the balls", -1, -1, [](GameplayScreen& b, BallChain&) { ++b.colourCount[1]; }},
        {"ball growing with no shot pending", -1, -1,
         [](GameplayScreen&, BallChain& c) { c.balls[1].growth = Fixed::Raw(128); }},
        {"shot pending with none flying or growing", -1, -1, [](GameplayScreen& b, BallChain&) { b.shotPending = 1; }},
        // The flying shot's own fields, and one shot at a time.
        {"pull speed forward or pull acceleration negative", -1, -1,
         [](GameplayScreen& b, BallChain&) {
             FlyShot(b);
             b.shot.pullSpeed = F(1);
         }},
        {"shot flying while a ball grows into place", -1, -1,
         [](GameplayScreen& b, BallChain& c) {
             // Only the flying shot makes this growth a fault, so the failure is reported
             // board-wide, not at ball 1.
             FlyShot(b);
             c.balls[1].growth = Fixed::Raw(128);
         }},
    };
    for (const Case& each : cases) {
        // Each case gets its own board, so breaks never pile up.
        RollingBoard t;
        ASSERT_TRUE(t.Tracks(1));
        GameplayScreen& b = *t.board;
        // Distances fall from the head: 400, 368, 336. The first case sets ball 2 to 380, which is
        // past ball 1's 368, so the order breaks at ball 2.
        BallChain& chain = t.Lay(0, {400, 368, 336}, {0, 1, 2});
        ASSERT_TRUE(BoardValid(b));
        ASSERT_TRUE(ChainValid(chain));

        each.breakIt(b, chain);
        const BoardFault fault = ValidateBoard(b);
        ASSERT_TRUE(fault.failed()) << each.rule;
        EXPECT_STREQ(fault.rule, each.rule);
        EXPECT_EQ(fault.chain, each.chain) << each.rule;
        EXPECT_EQ(fault.ball, each.ball) << each.rule;
    }
}
