#include "actor/attack.hpp"
#include "actor/contact-effects.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "monsters/mini-boss-world.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using World = test::MiniBossWorld;

// The boss starts its centre phase with the player on the floor far to the
// left: it jumps to "top_center", the point farthest from the player's
// height, and falls to the floor at x 0.
class MiniBossCentreTest : public testing::Test, protected test::MiniBossWorld {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wake());
        begin(MiniBossAttack::centre);
        arrivedAt = now();
        ASSERT_TRUE(holdsWithin([&] { return bossPosition().y > standingY - 0.5f; }, 200));
    }

    bool tinted(Color colour) {
        if (!registry.has<Tint>(boss)) {
            return false;
        }
        const Color held = registry.get<Tint>(boss).color;
        return held.r == colour.r && held.g == colour.g && held.b == colour.b && held.a == colour.a;
    }
    std::vector<Entity> projectiles() {
        const auto& made = registry.storageFor<Projectile>().set().dense();
        return {made.begin(), made.end()};
    }
    std::vector<Entity> columns() {
        std::vector<Entity> found;
        for (const Entity entity : projectiles()) {
            if (registry.context<PhysicsWorld>().collisionGroups.isMember(entity, "onlyCollidesWithPlayer")) {
                found.push_back(entity);
            }
        }
        return found;
    }
    // The player steps up to the boss: the traps go off in this step.
    void comeClose() {
        const Vector2 at = bossPosition();
        placePlayer({at.x + 48, at.y + 8});
        step();
        ASSERT_EQ(state(boss), MiniBoss::flameWaitState);
    }

    double arrivedAt = 0.0;
};

TEST_F(MiniBossCentreTest, WaitsBlueAtTheCentrePointFarthestFromThePlayersHeight) {
    EXPECT_TRUE(tinted(miniBossCentreTint));
    EXPECT_EQ(state(boss), MiniBoss::centreState);
    EXPECT_NEAR(bossPosition().x, World::topCentre.x, 0.5f);
    EXPECT_NEAR(bossPosition().y, standingY, 0.5f) << "it fell from the point";

    struct Case {
        float playerY;
        float chosenY;
    };
    const Case cases[] = {
        {standingY, World::topCentre.y},
        {World::topCentre.y, World::bottomCentre.y},
        {-40, World::topCentre.y}, // 80 from the top and from the bottom: the earlier
        {-100, World::bottomCentre.y},
    };
    for (const Case& c : cases) {
        placePlayer({-800, c.playerY});
        EXPECT_EQ(MiniBoss::farthestCentrePoint(registry).y, c.chosenY) << c.playerY;
    }
    for (SceneEntity& point : registry.context<Scene>().entities) {
        point.position.y = 5;
    }
    placePlayer({-800, 5});
    const Vector2 none = MiniBoss::farthestCentrePoint(registry);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f) << "all three at the player's height";
}

// A player who keeps away is hit once by the blast five seconds after the
// boss arrived, shield or not, unless it is more than 800 pixels away on an
// axis or invincible; a second later the next walk begins.
TEST(MiniBossBlast, HitsAPlayerWhoKeptAwayFiveSecondsAfterTheBossArrived) {
    struct Case {
        const char* where;
        Vector2 player;
        bool invincible;
        uint32_t hits;
    };
    const Case cases[] = {
        {"49 pixels away", {49, World::standingY}, false, 1},
        {"800 pixels away", {-796, World::standingY}, false, 1},
        {"beyond 800 pixels", {-805, World::standingY}, false, 0},
        {"invincible", {100, World::standingY}, true, 0},
    };
    for (const Case& c : cases) {
        World world;
        ASSERT_TRUE(world.wake(c.player)) << c.where;
        world.raiseShield();
        if (c.invincible) {
            world.registry.put(world.game.player, Invincible{.until = 0.0, .timed = false});
        }
        world.begin(MiniBossAttack::centre);
        const double arrived = world.now();
        world.holdsWithin([&] { return world.playerHealthLeft() < World::playerHealth; }, 600);
        if (c.hits == 1) {
            EXPECT_NEAR(world.now() - arrived, 5.01, 0.015) << c.where;
        }
        EXPECT_EQ(world.playerHealthLeft(), World::playerHealth - c.hits) << c.where;
        EXPECT_TRUE(world.holdsWithin([&] { return world.state(world.boss) == MiniBoss::walkState; }, 200))
            << c.where;
        EXPECT_EQ(world.record().phaseIndex, 2u);
    }
}

TEST_F(MiniBossCentreTest, APlayerWithin48By8RaisesTwoFlameColumnsThatStopOnlyThePlayer) {
    comeClose();
    EXPECT_FALSE(registry.has<Tint>(boss));
    const std::vector<Entity> made = columns();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(record().spawned, made);
    const float trapsX[] = {World::leftTrap.x, World::rightTrap.x};
    for (size_t i = 0; i < 2; ++i) {
        const RigidBody& body = registry.get<RigidBody>(made[i]);
        EXPECT_EQ(body.position().x, trapsX[i]);
        EXPECT_EQ(body.bounds().max.x - body.bounds().min.x, 32.0f);
        EXPECT_EQ(body.bounds().max.y - body.bounds().min.y, 512.0f);
        EXPECT_TRUE(body.definition.isStatic && body.definition.collides);
        const DamageOnTouch& touch = registry.get<DamageOnTouch>(made[i]);
        EXPECT_EQ(touch.damage, 1u);
        EXPECT_FALSE(touch.blockable);
    }
    EXPECT_EQ(soundCount("klet-attack.wav"), 2u);

    // A body of the player's group runs into the right column and stops; a
    // monster's passes through.
    struct Runner {
        const char* group;
        bool stopped;
    };
    for (const Runner runner : {Runner{"player", true}, Runner{"monsters", false}}) {
        const Entity body = registry.create();
        RigidBody& moving = registry.context<PhysicsWorld>().addBody(
            body, {World::rightTrap.x - 40, -100}, 1.0f, BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, false, true});
        *moving.velocityX = 100.0f;
        registry.add(body, NoGravity{});
        registry.add(body, NoAirDrag{});
        registry.context<PhysicsWorld>().collisionGroups.add(body, runner.group);
        for (int i = 0; i < 60; ++i) {
            step();
        }
        // The column's left edge is at x 84; the runner is 8 wide.
        const float right = registry.get<RigidBody>(body).bounds().max.x;
        if (runner.stopped) {
            EXPECT_NEAR(right, World::rightTrap.x - 16, 0.5f) << runner.group;
        } else {
            EXPECT_GT(right, World::rightTrap.x - 16 + 8) << runner.group << " went into it";
        }
        destroyEntity(registry, body);
    }
}

TEST_F(MiniBossCentreTest, TouchingAFlameColumnCostsOneHealthShieldOrNot) {
    raiseShield();
    comeClose();
    placePlayer({World::leftTrap.x + 12, standingY});
    step();
    EXPECT_LT(playerHealthLeft(), World::playerHealth);
}

// The volley, all blocked: ten shots at 1.0, 1.5, ... 5.5 s after the flames
// rose, from beside the left trap for a player right of "center"; one step
// after the tenth the columns and shots are gone and the boss rests yellow
// for 5 s before it walks.
TEST_F(MiniBossCentreTest, FiresTenShotsHalfASecondApartThenRestsYellow) {
    raiseShield();
    comeClose();
    // Every shot leaves below the boss, at the shielded player's height.
    random().scripted.assign(10, 1);
    const double flames = now();
    std::vector<double> shots;
    double rested = 0.0;
    while (now() < flames + 6.0) {
        const uint64_t before = record().shotsFired;
        step();
        if (rested == 0.0 && state(boss) == MiniBoss::nextPhase) {
            rested = now();
        }
        if (record().shotsFired != before) {
            shots.push_back(now() - flames);
            if (shots.size() == 1) {
                EXPECT_EQ(bossPosition().x, World::leftTrap.x + 24) << "beside the left trap";
                EXPECT_TRUE(registry.get<HorizontalDirection>(boss).facingRight);
            }
        }
        if (record().shotsFired == 10 && state(boss) == MiniBoss::volleyState) {
            EXPECT_EQ(columns().size(), 2u) << "the columns burn while the tenth shot flies";
        }
    }
    ASSERT_EQ(shots.size(), 10u);
    // Each wait may end a step late on the summed clock: the gaps are checked.
    EXPECT_NEAR(shots[0], 1.0, 0.015);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_NEAR(shots[i] - shots[i - 1], 0.5, 0.015) << i;
    }
    EXPECT_EQ(state(boss), MiniBoss::nextPhase);
    EXPECT_TRUE(tinted(miniBossRestTint));
    EXPECT_TRUE(projectiles().empty());
    EXPECT_TRUE(record().spawned.empty());
    EXPECT_TRUE(forcedHurts().empty());
    EXPECT_EQ(soundCount("shield-block.wav"), 8u) << "the last two were still on their way";
    EXPECT_EQ(playerHealthLeft(), World::playerHealth);
    EXPECT_NEAR(rested - flames - shots.back(), 0.01, 1e-6) << "one step after the tenth shot";
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::walkState; }, 600));
    EXPECT_NEAR(now() - rested, 5.0, 0.015);
    EXPECT_FALSE(registry.has<Tint>(boss));
}

TEST_F(MiniBossCentreTest, AShotThatReachesThePlayerStunsItAndEndsTheVolleyAtOnce) {
    comeClose();
    // Both shots leave below the boss, at the player's height.
    random().scripted = {1, 1};
    ASSERT_TRUE(holdsWithin([&] { return !forcedHurts().empty(); }, 300));
    ASSERT_EQ(forcedHurts().size(), 1u);
    EXPECT_EQ(forcedHurts()[0].duration, 1.5);
    EXPECT_EQ(playerHealthLeft(), World::playerHealth) << "a shot costs no health";
    EXPECT_TRUE(record().shotHitPlayer);
    EXPECT_EQ(state(boss), MiniBoss::walkState) << "no rest, in the step the shot arrived";
    EXPECT_EQ(record().phaseIndex, 2u);
    EXPECT_EQ(record().shotsFired, 2u) << "the second left before the first arrived, 124 pixels away";
    EXPECT_TRUE(projectiles().empty()) << "columns and shots gone";
    EXPECT_FALSE(registry.has<Tint>(boss));
}

// Shots leave 8 pixels above or below the boss by a random bit and fly
// level, at 200 pixels a second, to the player's side; straight above
// counts as left, the very same centre as right.
TEST_F(MiniBossCentreTest, AShotFliesLevelTowardsThePlayersSide) {
    struct Case {
        const char* where;
        Vector2 offset; // player centre minus boss centre
        uint64_t draw;
        float velocityX;
        float heightY;
    };
    const Case cases[] = {
        {"right", {120, 0}, 1, 200, 8},
        {"left", {-120, -30}, 0, -200, -8},
        {"straight above", {0, -50}, 2, -200, -8},
        {"same centre", {0, 0}, 3, 200, 8},
    };
    for (const Case& c : cases) {
        const Vector2 from = bossPosition();
        const Vector2 middle = centreOf(registry.get<RigidBody>(boss).bounds());
        placePlayer({middle.x + c.offset.x, middle.y + c.offset.y});
        random().scripted = {c.draw};
        MiniBoss::fireAtPlayer(at(boss));
        const Entity shot = record().spawned.back();
        const RigidBody& body = registry.get<RigidBody>(shot);
        EXPECT_NEAR(body.velocity().x, c.velocityX, 1e-3f) << c.where;
        EXPECT_NEAR(body.velocity().y, 0.0f, 1e-3f) << c.where;
        EXPECT_EQ(body.position().y, from.y + c.heightY) << c.where;
        const DamageOnTouch& touch = registry.get<DamageOnTouch>(shot);
        EXPECT_EQ(touch.damage, 0u);
        EXPECT_TRUE(touch.callPlayerHurt && touch.blockable);
        EXPECT_TRUE(registry.has<DestroyOnTouch>(shot));
    }
    EXPECT_EQ(record().shotsFired, 4u);
}

TEST_F(MiniBossCentreTest, KilledWhileTheColumnsBurnItTakesColumnsAndShotsWithItAndRevealsTheStone) {
    raiseShield();
    comeClose();
    ASSERT_TRUE(holdsWithin([&] { return record().shotsFired == 2; }, 200));
    ASSERT_FALSE(projectiles().empty());
    registry.get<HealthComponent>(boss).pendingDamage = 1;
    step();
    EXPECT_FALSE(registry.valid(boss));
    EXPECT_TRUE(projectiles().empty());
    EXPECT_FALSE(registry.has<Invisible>(stone));
}

// The flame shots come from beside the trap on the far side of the middle
// from the player; a player exactly at the middle counts as on the left.
TEST_F(MiniBossCentreTest, ShootsFromBesideTheTrapAcrossTheMiddleFromThePlayer) {
    struct Case {
        float playerX;
        float bossX;
    };
    const Case cases[] = {{-1.0f, World::rightTrap.x - 24.0f},
                          {0.0f, World::rightTrap.x - 24.0f},
                          {1.0f, World::leftTrap.x + 24.0f}};
    for (const Case& c : cases) {
        placePlayer({c.playerX, standingY});
        MiniBoss::moveBesideTrap(at(boss));
        EXPECT_EQ(bossPosition().x, c.bossX) << c.playerX;
        EXPECT_TRUE(registry.get<HorizontalDirection>(boss).facingRight) << c.playerX;
    }
}

} // namespace
} // namespace zvz
