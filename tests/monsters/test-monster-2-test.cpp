#include "actor/health.hpp"
#include "assets/animation-playback.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/test-monster-2.hpp"
#include "physics/markers.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

// A testMonster2 standing at x 0, facing right.
class TestMonster2Test : public testing::Test, protected test::MonsterWorld {
  protected:
    TestMonster2Test() {
        test::addMonsterSheets(registry);
        walker = spawn(EntityType::testMonster2, 0);
        random().scripted.clear(); // its facing is fixed: no draw
    }

    TestMonster2& record() { return registry.get<TestMonster2>(walker); }
    Vector2 centre() { return centreOf(registry.get<RigidBody>(walker).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(walker).velocity(); }
    bool facesRight() { return registry.get<HorizontalDirection>(walker).facingRight; }
    void playerAt(float dx, float dy = 0) { placePlayer({centre().x + dx, centre().y + dy}); }
    // Woken by a player `dx` ahead (`dy` below), the next draws scripted,
    // and through "Spawn".
    void wake(float dx, float dy, std::initializer_list<uint64_t> draws) {
        random().scripted = draws;
        playerAt(dx, dy);
        const auto waking = [&] {
            const StateFunction current = state(walker);
            return current == TestMonster2::initialState || current == TestMonster2::sleepState ||
                   current == TestMonster2::spawnState;
        };
        ASSERT_TRUE(holdsWithin([&] { return !waking(); }, 100));
    }
    std::vector<Entity> shots() {
        const auto& dense = registry.storageFor<Projectile>().set().dense();
        return {dense.begin(), dense.end()};
    }

    Entity walker{};
};

TEST_F(TestMonster2Test, WalksOneToThreeLegsOfTwoSecondsAsTheCoinsSay) {
    // Idle's exit draws the facing; each of the first two legs' ends a coin
    // (1: idle); the third leg always ends in idle.
    wake(110, 0, {0, 1, 0, 0, 1, 0, 0, 0, 0});
    placePlayer({-280, -120});
    std::vector<double> walks;
    double began = 0;
    for (int i = 0; i < 1700 && walks.size() < 3; ++i) {
        const bool walking = state(walker) == TestMonster2::walkState;
        step();
        if (!walking && state(walker) == TestMonster2::walkState) {
            began = now();
        } else if (walking && state(walker) != TestMonster2::walkState) {
            walks.push_back(now() - began);
            EXPECT_EQ(state(walker), TestMonster2::idleState);
            EXPECT_EQ(record().walkLegs, 0u);
            EXPECT_EQ(animation(walker), "Walk") << "the walk cycle runs to its end first";
            EXPECT_FALSE(registry.get<AnimationComponent>(walker).loop);
        }
    }
    ASSERT_EQ(walks.size(), 3u);
    // Each leg ends at the first step at or past its end on the game clock.
    EXPECT_NEAR(walks[0], 2.0, 0.015);
    EXPECT_NEAR(walks[1], 4.0, 0.025);
    EXPECT_NEAR(walks[2], 6.0, 0.035);
    EXPECT_TRUE(holdsWithin([&] { return animation(walker) == "Idle"; }, 50));
}

TEST_F(TestMonster2Test, TheShootCoinWindsUpASecondThenFiresFastFiveBelowAndCoolsDownThreeSeconds) {
    wake(90, 0, {0});
    ASSERT_TRUE(holdsWithin([&] { return state(walker) == TestMonster2::shootWindupState; }, 2));
    EXPECT_EQ(animation(walker), "ShootAttack");
    const double began = now();
    // Behind it during the wind-up, a hit only turns it.
    playerAt(-60, -1);
    registry.get<HealthComponent>(walker).pendingDamage = 1;
    step();
    EXPECT_FALSE(facesRight());
    EXPECT_NEAR(velocity().x, 0.0f, 0.01f) << "no knock-back in a wind-up";
    EXPECT_EQ(state(walker), TestMonster2::shootWindupState);
    ASSERT_TRUE(holdsWithin([&] { return !shots().empty(); }, 120));
    EXPECT_NEAR(now() - began, 1.0, 0.015);
    EXPECT_EQ(state(walker), TestMonster2::recoverState);
    const RigidBody& shot = registry.get<RigidBody>(shots()[0]);
    const Vector2 from = registry.get<RigidBody>(walker).position();
    EXPECT_FLOAT_EQ(shot.position().x, from.x);
    EXPECT_FLOAT_EQ(shot.position().y, from.y + 5.0f);
    EXPECT_FLOAT_EQ(shot.velocity().x, -300.0f) << "the way it faces when the shot leaves";
    EXPECT_DOUBLE_EQ(record().attackReadyAt, now() + 3.0);
    EXPECT_EQ(soundCount("klet-attack.wav"), 2u);
    // Through the level's left edge at 300 per second: gone.
    const Entity first = shots()[0];
    EXPECT_TRUE(holdsWithin([&] { return !registry.valid(first); }, 150));
}

TEST_F(TestMonster2Test, TheLeapCoinJumpsAt22AndAHalfDegreesAndAHitInTheAirStunsIt) {
    wake(90, 0, {1});
    ASSERT_TRUE(holdsWithin([&] { return state(walker) == TestMonster2::jumpWindupState; }, 2));
    EXPECT_EQ(animation(walker), "JumpAttack");
    ASSERT_TRUE(holdsWithin([&] { return state(walker) == TestMonster2::airborneState; }, 120));
    EXPECT_NEAR(velocity().x, 277.16388f, 0.5f);
    EXPECT_NEAR(velocity().y, -114.80497f, 0.5f);
    EXPECT_TRUE(registry.has<NoAirDrag>(walker));
    EXPECT_DOUBLE_EQ(record().attackReadyAt, now() + 3.0);
    steps(5);
    registry.get<HealthComponent>(walker).pendingDamage = 1;
    step();
    EXPECT_EQ(state(walker), TestMonster2::recoverState);
    EXPECT_EQ(animation(walker), "Stunned");
    EXPECT_FALSE(registry.has<NoAirDrag>(walker));
    EXPECT_NEAR(velocity().x, 0.0f, 0.01f) << "the knock-back of the same step undone";
    const double stunned = now();
    ASSERT_TRUE(holdsWithin([&] { return state(walker) == TestMonster2::walkState; }, 120));
    EXPECT_NEAR(now() - stunned, 1.0, 0.015);
}

TEST_F(TestMonster2Test, FacingAwayItNeverAttacksUntilItTurns) {
    // The player 60 behind (one pixel higher, so that it wakes); idle's exit
    // turns it left, and the next draw is the shoot coin.
    wake(-60, -1, {1, 0});
    ASSERT_EQ(state(walker), TestMonster2::idleState);
    const int idled = stepUntil([&] { return state(walker) != TestMonster2::idleState; }, 150);
    EXPECT_GE(idled, 99) << "a whole second of idle without attacking";
    EXPECT_EQ(state(walker), TestMonster2::walkState);
    EXPECT_FALSE(facesRight()) << "turned as idle ended";
    step();
    EXPECT_EQ(state(walker), TestMonster2::shootWindupState) << "turned, it attacks at once";
}

} // namespace
} // namespace zvz
