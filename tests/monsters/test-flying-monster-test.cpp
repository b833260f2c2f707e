#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/spawn-request.hpp"
#include "monsters/colour-stand-ins.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/test-flying-monster.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::unitDraw;

// A flyer at (0, -60), the player far off.
class TestFlyingMonsterTest : public testing::Test, protected test::MonsterWorld {
  protected:
    TestFlyingMonsterTest() {
        test::standInColours(registry, {TestFlyingMonster1::colour});
        flyer = spawn(EntityType::testFlyingMonster1, 0);
        random().scripted = {unitDraw(0.75)}; // up
        RigidBody& body = registry.get<RigidBody>(flyer);
        *body.positionY = -60;
        body.updateBounds();
        // From the flyer at (0, -60) the player is 250 across and 80 up, about 262 away, well
        // beyond the 100 that starts a chase.
        placePlayer({250, -140});
    }

    float angle() { return registry.get<TestFlyingMonster1>(flyer).angle; }
    Vector2 centre() { return centreOf(registry.get<RigidBody>(flyer).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(flyer).velocity(); }
    void playerAt(float dx, float dy) { placePlayer({centre().x + dx, centre().y + dy}); }

    Entity flyer{};
};

TEST_F(TestFlyingMonsterTest, DriftsTwoSecondsHangsTwoAndDriftsAgainInANewDirection) {
    step();
    EXPECT_TRUE(test::sameColour(test::shownColour(registry, flyer), TestFlyingMonster1::colour));
    EXPECT_EQ(state(flyer), TestFlyingMonster1::wanderState);
    EXPECT_FLOAT_EQ(angle(), fullTurn * 0.75f);
    const int wandered = stepUntil([&] { return state(flyer) != TestFlyingMonster1::wanderState; }, 300);
    EXPECT_NEAR(wandered, 200, 1);
    EXPECT_EQ(state(flyer), TestFlyingMonster1::hoverState);
    // The push settles at 25 against a drag of -2 times the velocity; after two seconds the
    // exponent is -2 x 2 = -4, giving about 24.5.
    EXPECT_NEAR(velocity().y, -25.0f * (1.0f - std::exp(-4.0f)), 1.0f) << "settling at about 25 upwards";
    // A draw of 0.5 picks half a turn, so the next wander heads left.
    random().scripted = {unitDraw(0.5)};
    const int hovered = stepUntil([&] { return state(flyer) != TestFlyingMonster1::hoverState; }, 300);
    EXPECT_NEAR(hovered, 200, 1);
    // With no push the drag leaves e^-4 of 24.5, about 0.45, after the two-second hover.
    EXPECT_LT(std::abs(velocity().y), 1.0f) << "brought to rest by the drag";
    EXPECT_EQ(state(flyer), TestFlyingMonster1::wanderState);
    EXPECT_FLOAT_EQ(angle(), halfTurn);
    EXPECT_TRUE(test::sameColour(test::shownColour(registry, flyer), TestFlyingMonster1::colour));
}

TEST_F(TestFlyingMonsterTest, OnceThePlayerCameWithin100ItChasesForGoodReAimingEachSecond) {
    step();
    // (60, 80) is exactly 100 from the centre, so the boundary distance already counts as within
    // range.
    playerAt(60, 80);
    step();
    ASSERT_EQ(state(flyer), TestFlyingMonster1::chaseState);
    // atan2(80, 60) is about 0.927 radians, pointing down and to the right with y down.
    EXPECT_FLOAT_EQ(angle(), std::atan2(80.0f, 60.0f));
    const float firstAim = angle();
    // Far off and in mist: it follows all the same.
    placePlayer({-250, -140});
    // The player is already intangible, since it starts at time 0, yet the chase goes on.
    registry.add(game.player, Intangible{.from = 0.0, .active = true});
    // 98 steps after aiming the angle is still the first aim; by 101 steps, about one second, it
    // has re-aimed.
    steps(98);
    EXPECT_FLOAT_EQ(angle(), firstAim);
    steps(3);
    EXPECT_EQ(state(flyer), TestFlyingMonster1::chaseState);
    EXPECT_LT(std::cos(angle()), 0.0f) << "re-aimed at the player, now on its left";
    EXPECT_FALSE(registry.get<HorizontalDirection>(flyer).facingRight);
    // A hit knocks it back without particles; the chase goes on.
    registry.get<HealthComponent>(flyer).pendingDamage = 1;
    step();
    EXPECT_EQ(state(flyer), TestFlyingMonster1::chaseState);
    // Exactly 100 in x, pushed right because the player is now on its left.
    EXPECT_FLOAT_EQ(velocity().x, 100.0f) << "away from the player";
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
    // The knock-back leaves no SpawnComponent, so no particles were requested.
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
}

TEST_F(TestFlyingMonsterTest, ChasesPushedBy100TowardsATopSpeedOf50) {
    step();
    playerAt(90, 0);
    step();
    ASSERT_EQ(state(flyer), TestFlyingMonster1::chaseState);
    // Kept 90 to its right; the flying drag (-2 x velocity) against the push:
    // 50 x (1 - 0.98^100) after a second.
    for (int i = 0; i < 100; ++i) {
        playerAt(90, 0);
        step();
    }
    EXPECT_NEAR(velocity().x, 43.4f, 2.5f);
}

} // namespace
} // namespace zvz
