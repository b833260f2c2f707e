/*
 * Tests the hanging flower: waking, its 112-pixel reach and three-second rhythm, the shot fired
 * 2.1 s into an attack, its response to hits, dying while waking, and its facing when the player
 * is level with it in x. The fixture adds the extra sheets, spawns the flower, clears the scripted
 * facing draw it never makes, and wakes it with the player 120 pixels ahead. watch records an
 * attack whenever nextAttackAt changes during a step and a shot whenever the Projectile storage
 * grows, so both lists hold step times that the tests compare.
 */
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/ond-blomma.hpp"
#include "physics/markers.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

// A flower hanging at x 0 facing right, woken by a player 120 pixels ahead
// (within 125 and in sight, beyond 112), through "Spawn" into idle.
class OndBlommaTest : public testing::Test, protected test::MonsterWorld {
  protected:
    OndBlommaTest() {
        test::addMonsterSheets(registry);
        flower = spawn(EntityType::ondBlomma, 0);
        random().scripted.clear(); // its facing is fixed: no draw
        playerAhead(120);
        EXPECT_TRUE(holdsWithin([&] { return state(flower) == OndBlomma::idleState; }, 100));
    }

    Vector2 centre() { return centreOf(registry.get<RigidBody>(flower).bounds()); }
    void playerAhead(float dx) { placePlayer({centre().x + dx, centre().y}); }
    std::vector<Entity> shots() {
        // The Projectile storage's dense array lists every live shot.
        const auto& dense = registry.storageFor<Projectile>().set().dense();
        return {dense.begin(), dense.end()};
    }
    // Steps `count` times, noting the times attacks began and shots appeared.
    void watch(int count) {
        for (int i = 0; i < count; ++i) {
            // Reads 0 once the flower is gone, so watch can keep stepping after a kill.
            const double before = registry.valid(flower) ? registry.get<OndBlomma>(flower).nextAttackAt : 0.0;
            const size_t shotsBefore = shots().size();
            step();
            if (registry.valid(flower) && registry.get<OndBlomma>(flower).nextAttackAt != before) {
                attacks.push_back(now());
            }
            if (shots().size() > shotsBefore) {
                shotTimes.push_back(now());
            }
        }
    }

    Entity flower{};
    std::vector<double> attacks;
    std::vector<double> shotTimes;
};

TEST_F(OndBlommaTest, HangsWithoutGravityAndAttacksOnlyWithin112PixelsEveryThreeSeconds) {
    const float restY = centre().y;
    // At 120 pixels it is close enough to wake but beyond 112, so it never attacks.
    watch(200);
    EXPECT_TRUE(attacks.empty()) << "120 pixels is beyond its reach";
    EXPECT_FLOAT_EQ(centre().y, restY);
    playerAhead(112);
    // Seven seconds from 112 pixels: attacks near 0, 3 and 6 s, and shots 2.1 s after each, so the
    // third shot, due near 8.1 s, has not fired yet.
    watch(700);
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_NEAR(attacks[1] - attacks[0], 3.0, 0.015);
    EXPECT_NEAR(attacks[2] - attacks[1], 3.0, 0.015);
    ASSERT_EQ(shotTimes.size(), 2u) << "the third shot is still to come";
    for (size_t i = 0; i < shotTimes.size(); ++i) {
        EXPECT_NEAR(shotTimes[i] - attacks[i], 2.1, 0.015);
    }
}

TEST_F(OndBlommaTest, TheShotFliesTheWayItFacedWhenTheAttackBeganAndLeavesWithTheLevel) {
    playerAhead(100);
    // At 100 pixels the very first step starts an attack.
    watch(1);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(animation(flower), "Attack");
    // The player slips behind it; the shot still goes right.
    playerAhead(-100);
    ASSERT_TRUE(holdsWithin([&] { return shots().size() == 1; }, 220));
    const Entity shot = shots()[0];
    const RigidBody& body = registry.get<RigidBody>(shot);
    const Vector2 flowerAt = registry.get<RigidBody>(flower).position();
    EXPECT_FLOAT_EQ(body.position().x, flowerAt.x + 1.0f) << "made after this step's physics";
    EXPECT_FLOAT_EQ(body.position().y, flowerAt.y - 5.0f);
    // The shot goes right at 100, the way the flower faced when the attack began, though the
    // player is now behind it.
    EXPECT_FLOAT_EQ(body.velocity().x, 100.0f);
    EXPECT_FLOAT_EQ(body.velocity().y, 0.0f);
    EXPECT_EQ(animation(shot), "Projectile");
    EXPECT_TRUE(registry.has<NoGravity>(shot));
    EXPECT_TRUE(registry.get<DamageOnTouch>(shot).blockable);
    EXPECT_EQ(soundCount("klet-attack.wav"), 2u) << "the projectile's sound and the flower's own";
    // Through the level's right edge, 320 pixels away at 100 per second.
    EXPECT_TRUE(holdsWithin([&] { return !registry.valid(shot); }, 400)) << "a missed shot does not live on";
}

TEST_F(OndBlommaTest, HitsNeitherPushItNorStopItsAttackAndAKillBeforeTheShotFiresNothing) {
    playerAhead(100);
    watch(10);
    ASSERT_EQ(attacks.size(), 1u);
    registry.get<HealthComponent>(flower).pendingDamage = 1;
    step();
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
    EXPECT_EQ(registry.get<RigidBody>(flower).velocity().x, 0.0f) << "no knock-back";
    EXPECT_EQ(registry.get<HealthComponent>(flower).health, 1u);
    EXPECT_EQ(animation(flower), "Attack");
    // The killing hit, 1.2 s before the shot was due.
    steps(80);
    registry.get<HealthComponent>(flower).pendingDamage = 1;
    watch(250);
    EXPECT_FALSE(registry.valid(flower));
    EXPECT_TRUE(shotTimes.empty());
    // Neither the projectile's sound nor the flower's own ever plays.
    EXPECT_EQ(soundCount("klet-attack.wav"), 0u);
}

TEST_F(OndBlommaTest, KilledWhileItWakesItKeepsDyingAndNeverTurnsIdle) {
    // A second flower at x 400, woken apart from the fixture's one.
    const Entity waking = spawn(EntityType::ondBlomma, 400);
    random().scripted.clear();
    const Vector2 at = centreOf(registry.get<RigidBody>(waking).bounds());
    placePlayer({at.x + 120, at.y});
    ASSERT_TRUE(holdsWithin([&] { return state(waking) == OndBlomma::spawnState; }, 5));
    // The flower's health is 2, as one hit leaves it 1 in the test above, so 2 pending damage
    // kills it.
    registry.get<HealthComponent>(waking).pendingDamage = 2;
    step();
    ASSERT_TRUE(registry.has<DeathComponent>(waking));
    EXPECT_EQ(state(waking), noopState);
    EXPECT_EQ(animation(waking), "Death");
    // Through the rest of "Spawn" and the whole death, until it is gone.
    while (registry.valid(waking)) {
        EXPECT_EQ(animation(waking), "Death") << now();
        EXPECT_EQ(state(waking), noopState) << now();
        step();
    }
}

TEST_F(OndBlommaTest, APlayerExactlyLevelInXCountsAsRightOfIt) {
    registry.get<HorizontalDirection>(flower).facingRight = false;
    // At the flower's own x and 50 pixels above it: the attack turns it right, though it was set
    // to face left.
    placePlayer({registry.get<RigidBody>(flower).position().x, centre().y - 50});
    watch(1);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_TRUE(registry.get<HorizontalDirection>(flower).facingRight);
}

} // namespace
} // namespace zvz
