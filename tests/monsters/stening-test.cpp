/*
 * Drives a stening through its states: waking into Spawn when the player comes near, walking while
 * invincible, leaping after two seconds of walking, being stunned on landing or when hit, and
 * dying into a corpse. Each test starts from the fixture's wake or walk helper, which script the
 * random draws and place the player. It then steps the world and checks state, animation,
 * velocity, the Invincible and NoAirDrag markers and sound counts. hitLands queues one point of
 * damage and reports whether health fell, which is how invulnerability is probed.
 */
#include "actor/contact-effects.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/spawn-request.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/stening.hpp"
#include "physics/markers.hpp"
#include "state-machine/dying.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// A stening at x 0, woken by the player 100 pixels ahead (one pixel
// higher), its "Spawn" 0.3 s long; its walks face right (draws of 0).
class SteningTest : public testing::Test, protected test::MonsterWorld {
  protected:
    SteningTest() {
        test::addMonsterSheets(registry);
        stone = spawn(EntityType::stening, 0);
        random().scripted.clear(); // its facing is fixed: no draw
    }

    Stening& record() { return registry.get<Stening>(stone); }
    Vector2 centre() { return centreOf(registry.get<RigidBody>(stone).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(stone).velocity(); }
    HealthComponent& health() { return registry.get<HealthComponent>(stone); }
    void playerAt(float dx, float dy = 0) { placePlayer({centre().x + dx, centre().y + dy}); }
    void wake() {
        random().scripted = {0, 0, 0, 0};
        // holdsWithin allows at most 5 steps for the player to be seen and Spawn to begin.
        playerAt(100, -1);
        ASSERT_TRUE(holdsWithin([&] { return state(stone) == Stening::spawnState; }, 5));
    }
    void walk() {
        wake();
        // 40 steps of 0.01 s cover the 0.3 s Spawn with a margin.
        ASSERT_TRUE(holdsWithin([&] { return state(stone) == Stening::walkState; }, 40));
        // The player is moved far off to the upper left so that nothing triggers a leap until a
        // test places it near again.
        placePlayer({-280, -120});
    }
    // A hit of one point; whether it landed.
    bool hitLands() {
        const uint32_t before = health().health;
        health().pendingDamage = 1;
        step();
        // True only if the health actually dropped this step, so a hit blocked by Invincible
        // reports false.
        return health().health < before;
    }

    Entity stone{};
};

TEST_F(SteningTest, WalkingItCannotBeHurtAndAHitDuringItsWakeSendsItWalking) {
    wake();
    EXPECT_TRUE(hitLands()) << "while it plays Spawn";
    EXPECT_EQ(state(stone), Stening::walkState);
    EXPECT_TRUE(registry.has<Invincible>(stone));
    EXPECT_EQ(animation(stone), "Walk");
    // The two-second walk before the first leap is timed from the moment the hit ends the wake.
    EXPECT_DOUBLE_EQ(record().nextJumpTime, now() + 2.0);
    placePlayer({-280, -120});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(hitLands()) << "walking";
    }
    // Only the hit during Spawn played the hurt sound; the three blocked hits played none.
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
}

TEST_F(SteningTest, LeapsTwoSecondsIntoItsWalkKeepsItsTakeOffSpeedAndIsStunnedOnLanding) {
    walk();
    const double walking = now();
    playerAt(60, -1);
    ASSERT_TRUE(holdsWithin([&] { return state(stone) == Stening::jumpAttackState; }, 250));
    // The 0.015 s tolerance allows for the state changing on the first step at or past the two
    // seconds.
    EXPECT_NEAR(now() - walking, 2.0, 0.015);
    EXPECT_NEAR(velocity().x, 61.8f, 0.1f);
    // Together these come to about 200 pixels per second, about 72 degrees above the horizontal,
    // towards the player on the right.
    EXPECT_NEAR(velocity().y, -190.2f, 0.1f);
    EXPECT_FLOAT_EQ(record().jumpVelocityX, velocity().x);
    EXPECT_FALSE(registry.has<Invincible>(stone));
    EXPECT_TRUE(registry.has<NoAirDrag>(stone));
    EXPECT_EQ(animation(stone), "Jump Attack");
    // In the air its x speed is set back to the take-off's every step.
    const float takeOff = record().jumpVelocityX;
    step();
    // Its x speed is unchanged after one step because the jump state rewrites it from
    // jumpVelocityX.
    EXPECT_FLOAT_EQ(velocity().x, takeOff);
    ASSERT_TRUE(holdsWithin([&] { return state(stone) == Stening::stunnedState; }, 200));
    EXPECT_EQ(soundCount("Land.wav"), 1u);
    EXPECT_FALSE(registry.has<NoAirDrag>(stone));
    EXPECT_EQ(animation(stone), "Stunned");
    const double stunned = now();
    EXPECT_TRUE(holdsWithin([&] { return state(stone) == Stening::walkState; }, 320));
    // The stun lasts three seconds before it walks again.
    EXPECT_NEAR(now() - stunned, 3.0, 0.015);
}

TEST_F(SteningTest, HitsLandInTheAirAndWhileStunnedAndAHitEndsTheStun) {
    walk();
    ASSERT_TRUE(holdsWithin(
        [&] {
            // The player is re-placed 60 to the left each step, so the leap is aimed left wherever
            // the stening has walked.
            playerAt(-60, -1);
            return state(stone) == Stening::jumpAttackState;
        },
        250));
    EXPECT_LT(velocity().x, 0.0f) << "leaping left at the player";
    steps(3);
    EXPECT_TRUE(hitLands()) << "in the air";
    EXPECT_EQ(state(stone), Stening::stunnedState) << "stunned from the hit on";
    EXPECT_EQ(soundCount("Land.wav"), 1u);
    // Half a second into the three-second stun, so it is still stunned and the next hit still
    // lands.
    steps(50);
    EXPECT_TRUE(hitLands()) << "stunned";
    EXPECT_EQ(state(stone), Stening::walkState);
    EXPECT_TRUE(registry.has<Invincible>(stone));
}

TEST_F(SteningTest, TouchingThePlayerInTheAirSendsItBackToWalking) {
    walk();
    playerAt(60, -1);
    ASSERT_TRUE(holdsWithin([&] { return state(stone) == Stening::jumpAttackState; }, 250));
    // Contact is simulated by setting hasHit and calling the state function directly, without
    // stepping the world.
    registry.get<DamageOnTouch>(stone).hasHit = true;
    Stening::jumpAttackState(at(stone));
    EXPECT_EQ(state(stone), Stening::walkState);
    EXPECT_FALSE(registry.has<NoAirDrag>(stone));
    EXPECT_DOUBLE_EQ(record().nextJumpTime, now() + 2.0);
}

TEST_F(SteningTest, DeadItStaysAsACorpseShowingDeath2AndDropsOnce) {
    wake();
    // Three points in one step while it plays Spawn are enough to kill it.
    health().pendingDamage = 3;
    step();
    EXPECT_TRUE(registry.has<DeathComponent>(stone));
    EXPECT_EQ(animation(stone), "Death 2");
    EXPECT_EQ(state(stone), noopState);
    size_t drops = 0;
    // 300 steps cover three seconds, and each step counts every pending Materialize request, so a
    // request left standing for several steps would push the count past one.
    for (int i = 0; i < 300; ++i) {
        for (const Entity request : registry.storageFor<SpawnComponent>().set().dense()) {
            drops += std::holds_alternative<SpawnComponent::Materialize>(
                         registry.get<SpawnComponent>(request).request)
                         ? 1
                         : 0;
        }
        step();
    }
    EXPECT_TRUE(registry.valid(stone)) << "a corpse, 3 s later";
    EXPECT_EQ(drops, 1u);
    // Killed while waking, it does not get up when "Spawn" would have ended.
    EXPECT_EQ(state(stone), noopState);
    EXPECT_EQ(animation(stone), "Death 2");
    EXPECT_FALSE(registry.has<Invincible>(stone));
}

} // namespace
} // namespace zvz
