/*
 * Exercises the player's hurt state. A hit goes through Player::onHit. Player::forceHurt and
 * Player::forceIdle are driven by a given game-clock time. A hit also frees the player from a
 * ladder, and lethal pending damage leads to death. Each test builds a StandingWorld, steps it,
 * and reads the movement state by name. The forced hurt keeps its end in the player's StateTimer
 * and PlayerStateData, and both are checked as the hurt is extended and ends.
 */
#include "actor/health.hpp"
#include "player/player-world.hpp"
#include "state-machine/state-timer.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PlayerWorld;
using test::StandingWorld;

TEST(PlayerHurt, AHitHurtsForTheLengthOfTheHurtAnimationThenIdles) {
    StandingWorld world;
    Player::onHit(world.context(), 1);
    EXPECT_EQ(world.movement(), "hurt");
    EXPECT_EQ(world.sounds().back(), "player-hurt.wav");
    EXPECT_EQ(world.registry.get<AnimationComponent>(world.player()).animation->name, "Hurt");
    // The hurt ends after the 30th step and by the 31st, which is when the "Hurt" animation of the
    // test sheet runs out.
    world.steps(29);
    EXPECT_EQ(world.movement(), "hurt");
    world.steps(2);
    EXPECT_EQ(world.movement(), "idle");
}

TEST(PlayerHurt, AForcedHurtRunsOnTheGameClockAndOnlyGrowsLonger) {
    StandingWorld world;
    // The real clock is far ahead of the game clock, as after a long pause.
    world.registry.context<FrameTime>().start = 1000.0;
    const double now = world.clock;
    Player::forceHurt(world.registry, now, 1.0);
    EXPECT_EQ(world.movement(), "hurt");
    // The timer end is the passed time plus the duration, although FrameTime's start is far ahead.
    // So the end is on the game clock, not the real one.
    EXPECT_DOUBLE_EQ(world.registry.get<StateTimer>(world.player()).until, now + 1.0);

    // A second forced hurt only replaces the end when it reaches later than the current one.
    Player::forceHurt(world.registry, now, 0.5);
    EXPECT_DOUBLE_EQ(world.registry.get<StateTimer>(world.player()).until, now + 1.0)
        << "a shorter one keeps the end";
    Player::forceHurt(world.registry, now, 1.5);
    EXPECT_DOUBLE_EQ(world.registry.get<StateTimer>(world.player()).until, now + 1.5);

    // stepUntil returns the number of steps taken. Here it is 150 steps to reach the end at now +
    // 1.5, capped at 1000.
    const int steps = world.stepUntil([&] { return world.movement() != "hurt"; }, 1000);
    EXPECT_EQ(steps, 150);
    EXPECT_EQ(world.movement(), "idle");
    // Once the hurt is over, the forced end is cleared.
    EXPECT_FALSE(world.registry.get<PlayerStateData>(world.player()).forcedHurtEnd);
}

TEST(PlayerHurt, AnEndlessForcedHurtEndsOnlyByAForcedIdleWhichPosesOnTheGameClock) {
    StandingWorld world;
    // An end of INFINITY never times out, as the 500 steps below show.
    Player::forceHurt(world.registry, world.clock, INFINITY);
    world.steps(500);
    EXPECT_EQ(world.movement(), "hurt");
    // The real clock is far ahead of the game clock, as after a long pause.
    world.registry.context<FrameTime>().start = 1000.0;
    // With the real clock far ahead, the pose still starts at the game clock, and its first frame
    // change comes 0.1 later on that same clock.
    Player::forceIdle(world.registry, world.clock);
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_FALSE(world.registry.get<PlayerStateData>(world.player()).forcedHurtEnd);
    const AnimationComponent& pose = world.registry.get<AnimationComponent>(world.player());
    EXPECT_EQ(pose.animation->name, "IdleV2");
    EXPECT_DOUBLE_EQ(pose.startTime, world.clock);
    EXPECT_NEAR(pose.nextFrameTime, world.clock + 0.1, 1e-6);
    world.steps(100);
    EXPECT_EQ(world.movement(), "idle");
}

TEST(PlayerHurt, AHitOnALadderLetsGoOfIt) {
    // The player stands at x 40, the same x as the ladder added below, so holding up starts a
    // climb.
    StandingWorld world({40, PlayerWorld::floorTop - 14});
    world.addLadder({40, -32}, {16, 160});
    world.hold(GameAction::up);
    world.steps(20);
    ASSERT_EQ(world.movement(), "climb");
    Player::onHit(world.context(), 1);
    EXPECT_EQ(world.movement(), "hurt");
    // The hurt undoes the climb: gravity applies again, the body is no longer static and the
    // ladder link is gone.
    EXPECT_FALSE(world.registry.has<NoGravity>(world.player()));
    EXPECT_FALSE(world.body().definition.isStatic);
    EXPECT_FALSE(world.registry.get<PlayerStateData>(world.player()).ladder);
}

TEST(PlayerHurt, ALethalHitIsNoticedByTheNextGroundStateAndEndsThePlayer) {
    StandingWorld world;
    // Damage is set directly rather than dealt by a hit, so the single step shows the ground state
    // itself noticing it.
    world.registry.get<HealthComponent>(world.player()).pendingDamage = 3;
    world.step();
    EXPECT_EQ(world.movement(), "dead");
    EXPECT_EQ(world.sounds().back(), "player-death.wav");
    // "Death" runs 0.5 s, then the player is destroyed with its death.
    const Entity player = world.player();
    // Steps until the player entity is destroyed, with a cap of 200. The window of 49 to 52 steps
    // allows for the 0.5 s death.
    const int steps = world.stepUntil([&] { return !world.registry.valid(player); }, 200);
    EXPECT_GE(steps, 49);
    EXPECT_LE(steps, 52);
}

} // namespace
} // namespace zvz
