#include "actor/debug-draw-queue.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "monsters/colour-stand-ins.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/test-monster-1.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// A testMonster1 standing at x 0, facing right.
class TestMonster1Test : public testing::Test, protected test::MonsterWorld {
  protected:
    TestMonster1Test() {
        test::standInColours(registry, {TestMonster1::colour});
        // blueCircles reads this queue, so it is set before any step runs.
        registry.setContext(DebugDrawQueue{});
        monster = spawn(EntityType::testMonster1, 0);
        random().scripted.clear(); // its facing is fixed: no draw
    }

    Vector2 centre() { return centreOf(registry.get<RigidBody>(monster).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(monster).velocity(); }
    bool facesRight() { return registry.get<HorizontalDirection>(monster).facingRight; }
    void playerAt(float dx, float dy = 0) { placePlayer({centre().x + dx, centre().y + dy}); }
    size_t blueCircles() {
        size_t count = 0;
        for (const DebugDrawCommand& command : registry.context<DebugDrawQueue>().commands) {
            const auto* circle = std::get_if<DebugCircle>(&command);
            // A command counts only if it is a filled circle of radius 16 whose blue channel
            // matches the monster's colour.
            count += circle != nullptr && circle->filled && circle->radius == 16.0f &&
                             circle->color.b == TestMonster1::colour.b
                         ? 1
                         : 0;
        }
        return count;
    }

    Entity monster{};
};

TEST_F(TestMonster1Test, APlayerBehindItGoesUnnoticedUntilAHitMakesItChase) {
    EXPECT_TRUE(test::sameColour(test::shownColour(registry, monster), TestMonster1::colour));
    // 30 pixels behind it, where its facing keeps the player unseen for all 50 steps.
    playerAt(-30);
    for (int i = 0; i < 50; ++i) {
        step();
        ASSERT_EQ(state(monster), TestMonster1::initialState);
    }
    EXPECT_GT(velocity().x, 0.0f) << "wandering on to the right";
    registry.get<HealthComponent>(monster).pendingDamage = 1;
    step();
    EXPECT_EQ(state(monster), TestMonster1::chaseState);
    EXPECT_FALSE(facesRight()) << "turned to the player";
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
}

TEST_F(TestMonster1Test, WindsUpTwoSecondsInvincibleUnderABlueCircleDashesAndWaitsSixSecondsForTheNext) {
    // 45 ahead: the first step starts the chase and the next starts the wind-up, within the 50
    // that the cooldown loop below relies on.
    playerAt(45);
    step();
    ASSERT_EQ(state(monster), TestMonster1::chaseState);
    step();
    ASSERT_EQ(state(monster), TestMonster1::windupState);
    const double woundAt = now();
    EXPECT_TRUE(registry.has<Invincible>(monster));
    EXPECT_FLOAT_EQ(velocity().x, 0.0f);
    // The six-second cooldown runs from the start of the wind-up, not from the end of the dash.
    EXPECT_DOUBLE_EQ(registry.get<TestMonster1>(monster).nextJumpAt, now() + 6.0);
    // Cleared here, so only circles drawn during this wind-up are counted.
    registry.context<DebugDrawQueue>().commands.clear();
    // Damage queued at the start of the wind-up never lands, as the health check below shows.
    registry.get<HealthComponent>(monster).pendingDamage = 1;
    ASSERT_TRUE(holdsWithin([&] { return state(monster) == TestMonster1::dashState; }, 250));
    EXPECT_NEAR(now() - woundAt, 2.0, 0.015);
    EXPECT_EQ(registry.get<HealthComponent>(monster).health, 3u) << "no damage in the windup";
    // About 200 wind-up steps at 0.01 s each, one circle per step, with one step's slack.
    EXPECT_GE(blueCircles(), 199u);
    EXPECT_FALSE(registry.has<Invincible>(monster));
    EXPECT_NEAR(velocity().x, 300.0f, 5.0f);
    ASSERT_TRUE(holdsWithin([&] { return state(monster) == TestMonster1::chaseState; }, 120));
    // Within 50 during the cooldown: chased, re-faced, no windup.
    for (int i = 0; i < 150; ++i) {
        playerAt(-40);
        step();
        ASSERT_NE(state(monster), TestMonster1::windupState);
        ASSERT_FALSE(facesRight());
    }
    // Beyond 150 it gives up.
    playerAt(-160);
    step();
    EXPECT_EQ(state(monster), TestMonster1::initialState);
}

TEST_F(TestMonster1Test, DiesWithoutADeathAnimationInTheStepItsHealthRunsOut) {
    step();
    // Three points in one step remove the entity within that same step.
    registry.get<HealthComponent>(monster).pendingDamage = 3;
    step();
    EXPECT_FALSE(registry.valid(monster));
    EXPECT_EQ(soundCount("klet-death.wav"), 1u);
}


// On the ground's drag a patrol settles at a tenth of its force per unit mass:
// 300 while it wanders, 600 once it chases.
TEST_F(TestMonster1Test, WandersAt30AndChasesAt60PixelsPerSecond) {
    // One second is plenty for the ground's drag to settle: at a tenth of the force per unit mass
    // the drag rate is 10 per second, leaving about e^-10 of the gap.
    steps(100);
    ASSERT_EQ(state(monster), TestMonster1::initialState);
    EXPECT_NEAR(velocity().x, 30.0f, 1.5f) << "wandering";
    playerAt(90);
    step();
    ASSERT_EQ(state(monster), TestMonster1::chaseState);
    // Kept 100 ahead: chased, never near enough to wind up.
    for (int i = 0; i < 100; ++i) {
        // 100 ahead is past the 50 that starts a wind-up but short of the 150 at which it gives
        // up, so it keeps chasing.
        playerAt(100);
        step();
        ASSERT_EQ(state(monster), TestMonster1::chaseState);
    }
    EXPECT_NEAR(velocity().x, 60.0f, 3.0f) << "chasing";
}

} // namespace
} // namespace zvz
