/*
 * Takes one mossing through waking, walking into a wall, burning, being killed while burning, and
 * being hit. The fixture spawns it facing right, wakes it with the player close by, waits until it
 * walks, then moves the player away. Its health starts at 3, as the fire's first damage leaves 2.
 * Fires are counted as the size of the Offset storage.
 */
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/offset.hpp"
#include "combat/burning.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/mossing.hpp"
#include "state-machine/dying.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

class MossingTest : public testing::Test, protected test::MonsterWorld {
  protected:
    // A mossing at x 0 facing right, woken by the player 100 pixels behind
    // it and one pixel higher, then walking.
    MossingTest() {
        mossing = spawn(EntityType::mossing, 0);
        placePlayer({-100, standingY - 1});
        EXPECT_TRUE(holdsWithin([&] { return state(mossing) == Mossing::walkState; }, 100));
        placePlayer({-250, -120});
    }

    HealthComponent& health() { return registry.get<HealthComponent>(mossing); }
    size_t fires() { return registry.storageFor<Offset>().set().size(); }
    bool facesRight() { return registry.get<HorizontalDirection>(mossing).facingRight; }

    Entity mossing{};
};

TEST_F(MossingTest, WakesAsleepInvincibleThenWalksAndTurnsAtAWall) {
    EXPECT_EQ(soundCount("klet-spawn.wav"), 1u);
    EXPECT_FALSE(registry.has<Invincible>(mossing));
    EXPECT_EQ(animation(mossing), "Walk");
    // A wall of the level 40 pixels ahead.
    const Entity wall = registry.create();
    registry.context<PhysicsWorld>().collisionGroups.add(wall, "ground");
    // The wall is centred at x 48 with a half-width of 8, so its face is at x 40.
    registry.context<PhysicsWorld>().addBody(wall, {48, standingY - 8}, 1.0f,
                                             BodyDef{rectangleShape({16, 32}), 1.0f, 0.0f, true, true});
    ASSERT_TRUE(facesRight());
    EXPECT_TRUE(holdsWithin([&] { return !facesRight(); }, 400)) << "it turned at the wall";
    // Its right edge stops short of the wall's face at 40.
    EXPECT_LT(registry.get<RigidBody>(mossing).bounds().max.x, 40.5f);
    steps(100);
    EXPECT_LT(registry.get<RigidBody>(mossing).velocity().x, 0.0f) << "and walks back";
}

TEST_F(MossingTest, SetAlightItStandsTakesOneDamageAtOnceAndOneASecondLaterThenWalksOn) {
    // Lit 0.01 s ahead, one step's time, so the first damage lands in the next step.
    const double lit = now() + 0.01;
    Mossing::onFire({&registry, lit, mossing});
    EXPECT_EQ(state(mossing), Mossing::burningWaitState);
    EXPECT_EQ(fires(), 1u);
    step();
    EXPECT_EQ(health().health, 2u) << "the first damage lands in the step it catches fire";
    // Ninety-eight more steps bring it to 0.99 s after lighting; the second damage falls at 1.0 s,
    // within the next few steps.
    steps(98);
    EXPECT_EQ(health().health, 2u);
    EXPECT_EQ(state(mossing), Mossing::burningWaitState);
    holdsWithin([&] { return health().health == 1u; }, 5);
    EXPECT_NEAR(now() - lit, 1.0, 0.015);
    ASSERT_TRUE(holdsWithin([&] { return state(mossing) == Mossing::walkState; }, 100));
    // It stands burning for 1.5 s in all before it walks again.
    EXPECT_NEAR(now() - lit, 1.5, 0.015);
    EXPECT_EQ(health().health, 1u);
    EXPECT_EQ(animation(mossing), "Walk");
    EXPECT_TRUE(holdsWithin([&] { return fires() == 0; }, 5)) << "the fire is out";
}

TEST_F(MossingTest, AMossingStruckDownWhileBurningLosesItsFireInTheSameStep) {
    // Health 2, so after the fire's first damage a single pending point kills it.
    health().health = 2;
    Mossing::onFire({&registry, now() + 0.01, mossing});
    step();
    ASSERT_EQ(health().health, 1u);
    steps(20);
    ASSERT_EQ(fires(), 1u);
    health().pendingDamage = 1;
    step();
    EXPECT_TRUE(registry.has<DeathComponent>(mossing));
    // Once it is dying the machine is noopState, and the fire's Offset goes in that same step.
    EXPECT_EQ(state(mossing), noopState);
    EXPECT_EQ(fires(), 0u);
}

TEST_F(MossingTest, AHitKnocksItBackButItWalksOn) {
    health().pendingDamage = 1;
    step();
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
    // The knock-back does not end its walk.
    EXPECT_EQ(state(mossing), Mossing::walkState);
    EXPECT_EQ(health().health, 2u);
}

} // namespace
} // namespace zvz
