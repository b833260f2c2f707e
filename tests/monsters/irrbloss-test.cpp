#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "monsters/irrbloss.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "physics/markers.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::unitDraw;

// An irrbloss floating at x 0, facing right.
class IrrblossTest : public testing::Test, protected test::MonsterWorld {
  protected:
    IrrblossTest() {
        test::addMonsterSheets(registry);
        wisp = spawn(EntityType::irrbloss, 0);
        random().scripted.clear(); // its facing is fixed: no draw
    }

    Irrbloss& record() { return registry.get<Irrbloss>(wisp); }
    Vector2 centre() { return centreOf(registry.get<RigidBody>(wisp).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(wisp).velocity(); }
    void playerAt(float dx, float dy = 0) { placePlayer({centre().x + dx, centre().y + dy}); }
    void playerFarAway() { placePlayer({-280, -120}); }
    // Woken by a player 120 pixels ahead (not near enough to anger it), the
    // first wander heading drawn as `heading` of a full turn.
    void wake(double heading = 0.0) {
        random().scripted = {unitDraw(heading)};
        playerAt(120);
        ASSERT_TRUE(holdsWithin([&] { return state(wisp) == Irrbloss::driftState; }, 100));
    }
    float angleToPlayer() {
        const Vector2 player = centreOf(registry.get<RigidBody>(game.player).bounds());
        return std::atan2(player.y - centre().y, player.x - centre().x);
    }

    Entity wisp{};
};

TEST_F(IrrblossTest, SleepsUntilNearAndSeenThenWandersAlongARandomHeadingThroughWalls) {
    step();
    EXPECT_EQ(state(wisp), Irrbloss::sleepState);
    EXPECT_TRUE(registry.has<Invincible>(wisp));
    playerAt(126);
    steps(3);
    EXPECT_EQ(state(wisp), Irrbloss::sleepState);
    wake(0.375);
    EXPECT_EQ(soundCount("klet-spawn.wav"), 1u);
    EXPECT_FALSE(registry.has<Invincible>(wisp));
    EXPECT_FLOAT_EQ(record().heading, fullTurn * 0.375f);
    EXPECT_FALSE(registry.get<HorizontalDirection>(wisp).facingRight) << "down and to the left";
    EXPECT_FALSE(record().aggressive);
    step();
    // One step's push of 3000 along the heading: about 30 pixels per second.
    EXPECT_NEAR(velocity().x, 30.0f * std::cos(record().heading), 1.0f);
    EXPECT_NEAR(velocity().y, 30.0f * std::sin(record().heading), 1.0f);
    EXPECT_FALSE(registry.get<RigidBody>(wisp).definition.collides);
    EXPECT_TRUE(registry.has<Flying>(wisp));
    EXPECT_TRUE(registry.has<NoGravity>(wisp));
}

TEST_F(IrrblossTest, OnceThePlayerCameWithin100ItChasesForGoodReAimingEveryFifthOfASecond) {
    wake();
    playerAt(90);
    step();
    EXPECT_TRUE(record().aggressive);
    playerFarAway();
    ASSERT_TRUE(holdsWithin([&] { return state(wisp) == Irrbloss::chaseState; }, 250));
    EXPECT_FLOAT_EQ(record().heading, angleToPlayer());
    const float firstAim = record().heading;
    placePlayer({280, -120});
    steps(18);
    EXPECT_FLOAT_EQ(record().heading, firstAim) << "no re-aim within 0.2 s";
    steps(3);
    EXPECT_NE(record().heading, firstAim);
    EXPECT_GT(std::cos(record().heading), 0.0f) << "towards the player, now on its right";
    EXPECT_TRUE(registry.get<HorizontalDirection>(wisp).facingRight);
    // For seconds, closing in as it reaches the player, it never wanders again
    // (a wander is a drift without the close-in's NoAirDrag).
    for (int i = 0; i < 400; ++i) {
        step();
        ASSERT_FALSE(state(wisp) == Irrbloss::driftState && !registry.has<NoAirDrag>(wisp));
    }
}

TEST_F(IrrblossTest, Within70ItClosesInAtASteady60WithoutDragForUpToASecond) {
    wake();
    playerAt(60);
    step();
    EXPECT_FLOAT_EQ(velocity().x, 60.0f);
    EXPECT_NEAR(velocity().y, 0.0f, 1e-4f);
    EXPECT_TRUE(registry.has<NoAirDrag>(wisp));
    playerFarAway();
    steps(50);
    EXPECT_NEAR(velocity().x, 60.0f, 1e-3f) << "the velocity it was given, undamped";
    EXPECT_TRUE(holdsWithin([&] { return state(wisp) == Irrbloss::chaseState; }, 60));
    EXPECT_FALSE(registry.has<NoAirDrag>(wisp));
}

TEST_F(IrrblossTest, AHitKnocksItBackAndHoldsItASecondAndAHitWhileWakingAngersIt) {
    playerAt(120);
    ASSERT_TRUE(holdsWithin([&] { return state(wisp) == Irrbloss::spawnState; }, 5));
    registry.get<HealthComponent>(wisp).pendingDamage = 1;
    step();
    EXPECT_TRUE(record().aggressive);
    EXPECT_EQ(state(wisp), Irrbloss::hurtState);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
    EXPECT_NEAR(velocity().x, -100.0f, 2.0f) << "away from the player ahead";
    const double hurtUntil = registry.get<StateTimer>(wisp).until;
    EXPECT_NEAR(hurtUntil - now(), 1.0, 0.015);
    steps(50);
    registry.get<HealthComponent>(wisp).pendingDamage = 1;
    step();
    EXPECT_NEAR(registry.get<StateTimer>(wisp).until - now(), 1.0, 0.015) << "a further hit restarts the second";
    steps(60);
    EXPECT_EQ(state(wisp), Irrbloss::hurtState);
    EXPECT_TRUE(holdsWithin([&] { return state(wisp) == Irrbloss::chaseState; }, 50));
    // The killing hit: no reaction, straight to the end.
    registry.get<HealthComponent>(wisp).pendingDamage = 1;
    step();
    EXPECT_EQ(state(wisp), noopState);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 2u);
}


TEST_F(IrrblossTest, ChasesPushedBy300TowardsATopSpeedOf150) {
    wake();
    // Kept 90 ahead: angry, and too far to close in.
    const auto chaseSteps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            playerAt(90);
            step();
        }
    };
    chaseSteps(1);
    ASSERT_TRUE(record().aggressive);
    for (int i = 0; i < 300 && state(wisp) != Irrbloss::chaseState; ++i) {
        chaseSteps(1);
    }
    ASSERT_EQ(state(wisp), Irrbloss::chaseState);
    chaseSteps(100);
    // The flying drag (-2 x velocity) against the push: 150 x (1 - 0.98^100)
    // from a start of a few pixels per second.
    EXPECT_NEAR(velocity().x, 130.0f, 6.0f);
    EXPECT_NEAR(velocity().y, 0.0f, 2.0f);
}

} // namespace
} // namespace zvz
