/*
 * Drives Game::advanceFrame with given start times and float frame lengths, then reads the clocks
 * and the step accumulator to check how frame time becomes fixed steps, how long frames are
 * clamped, and how a pause freezes everything.
 */
#include "game/game.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// At 100 frames a second GetFrameTime reports 0.01 as a float.
constexpr float frameAt100Hz = 0.01f;

TEST(FrameLoop, FirstFrameAt100HzRunsNoStepAndTheSecondRunsOne) {
    Game game;
    // 0.01f is slightly under 0.01, so one frame leaves the accumulator just short of a step.
    game.advanceFrame(1.0, frameAt100Hz);
    EXPECT_EQ(game.fixedClock, 0.0);
    game.advanceFrame(1.01, frameAt100Hz);
    EXPECT_DOUBLE_EQ(game.fixedClock, 0.01);
    EXPECT_LT(game.stepAccumulator, fixedStepLength);
}

TEST(FrameLoop, ASlowFrameRunsOneStepOnly) {
    Game game;
    game.advanceFrame(0.0, 0.5f);
    EXPECT_EQ(game.fixedClock, 0.0); // 0.0099999998 is below one step
    // Each 0.5 s frame counts only frameTimeClamp toward realClock, so two frames give twice the
    // clamp and a single step.
    game.advanceFrame(0.5, 0.5f);
    EXPECT_DOUBLE_EQ(game.fixedClock, 0.01);
    EXPECT_DOUBLE_EQ(game.realClock, 2.0 * static_cast<double>(frameTimeClamp));
}

TEST(FrameLoop, FastFramesStepWhenTheirTimeAddsUp) {
    Game game;
    int steps = 0;
    double lastFixed = 0.0;
    // 400 frames of 0.0025 make one second, about 100 steps; the float rounding of 0.0025f allows
    // one step either way.
    for (int frame = 0; frame < 400; ++frame) {
        game.advanceFrame(frame * 0.0025, 0.0025f);
        if (game.fixedClock != lastFixed) {
            ++steps;
            lastFixed = game.fixedClock;
        }
    }
    EXPECT_NEAR(steps, 100, 1);
}

TEST(FrameLoop, PausedClocksStandStillButFrameStartTimeRuns) {
    Game game;
    game.advanceFrame(0.0, frameAt100Hz);
    game.advanceFrame(0.01, frameAt100Hz);
    const double fixedBefore = game.fixedClock;
    const double realBefore = game.realClock;
    const double accumulatedBefore = game.stepAccumulator;
    game.paused = true;
    for (int frame = 0; frame < 50; ++frame) {
        game.advanceFrame(1.0 + frame, 0.5f);
    }
    EXPECT_EQ(game.fixedClock, fixedBefore);
    EXPECT_EQ(game.realClock, realBefore);
    EXPECT_EQ(game.stepAccumulator, accumulatedBefore);
    EXPECT_EQ(game.frameStartTime, 50.0);
    game.paused = false;
    // None of the 0.5 s frames given while paused were counted, so this frame adds exactly one
    // step.
    game.advanceFrame(60.0, frameAt100Hz);
    EXPECT_DOUBLE_EQ(game.fixedClock, fixedBefore + 0.01);
}

} // namespace
} // namespace zvz
