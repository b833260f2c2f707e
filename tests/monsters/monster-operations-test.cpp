/*
 * Checks the shared monster operations in the test monster world: patrolling with and without edge
 * probes, the hit reaction and its knock-back, and spawning projectiles and removing them at the
 * level's edge. The patrol tests build bare 8 x 8 bodies in the monsters collision group, give
 * them a patrol function as the default machine's update, then step the world and read facing and
 * bounds. Each hit-reaction case builds its own world, so sound counts and spawn records start
 * from nothing. The projectile tests fire from loose bodies and read the shot's body and
 * components straight after the spawn.
 */
#include "actor/health.hpp"
#include "actor/spawn-request.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-world.hpp"
#include "physics/markers.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Patrols at 300 with the third argument true; the ledge tests show that this flag is what makes
// the walker turn at a platform's edge.
void patrolWithProbes(const StateMachineContext& context) {
    patrol(context, 300.0f, true);
}

// Same as the probing patrol except for that flag.
void patrolBlind(const StateMachineContext& context) {
    patrol(context, 300.0f, false);
}

class MonsterOperations : public testing::Test, protected test::MonsterWorld {
  protected:
    // An 8 x 8 monster body with the given facing and patrol state.
    Entity walker(Vector2 centre, bool facingRight, StateFunction walking) {
        const Entity made = registry.create();
        // Joins the monsters collision group before its body is added.
        registry.context<PhysicsWorld>().collisionGroups.add(made, "monsters");
        registry.context<PhysicsWorld>().addBody(made, centre, 1.0f,
                                                 BodyDef{rectangleShape({8, 8}), 1.1f, 0.0f, false, true});
        registry.add(made, HorizontalDirection{facingRight});
        // Makes `walking` the default machine's update, so the first step already patrols.
        setDefaultState(at(made), walking);
        return made;
    }
    // A platform of one solid tile at column x, row y, high above the floor.
    void platformTile(uint64_t x, uint64_t y) {
        TileGrid& grid = registry.context<SpatialIndex>().grid;
        // The cells are stored row by row: for column 20 and row 5 the index is 5 * width + 20.
        grid.cells[y * grid.width + x] = TileGrid::solid;
    }
    bool facesRight(Entity entity) { return registry.get<HorizontalDirection>(entity).facingRight; }
};

TEST_F(MonsterOperations, AProbingPatrollerTurnsAtEachEdgeOfAOneTilePlatform) {
    // Column 20 spans x 0..16, row 5 spans y -80..-64.
    platformTile(20, 5);
    // A centre at y -84 on an 8-pixel body puts its bottom at -80, on top of row 5, and x 8 keeps
    // it inside the tile's 0..16.
    const Entity monster = walker({8, -84}, true, patrolWithProbes);
    int turns = 0;
    bool facing = facesRight(monster);
    // Six hundred steps give it time to reach both edges at least once.
    for (int i = 0; i < 600; ++i) {
        step();
        if (facesRight(monster) != facing) {
            facing = facesRight(monster);
            ++turns;
        }
    }
    // A bottom still at -80 means it never fell, and the two x checks mean it still overlaps the
    // one tile.
    EXPECT_GE(turns, 2);
    const Bounds bounds = registry.get<RigidBody>(monster).bounds();
    EXPECT_NEAR(bounds.max.y, -80.0f, 0.5f) << "it stays on the platform";
    EXPECT_GT(bounds.max.x, 0.0f);
    EXPECT_LT(bounds.min.x, 16.0f);
}

TEST_F(MonsterOperations, APatrollerWithoutProbesWalksOffTheLedge) {
    platformTile(20, 5);
    const Entity monster = walker({8, -84}, true, patrolBlind);
    steps(600);
    // It never turned, because nothing in the blind patrol reacts to the ledge.
    EXPECT_TRUE(facesRight(monster));
    // A top below -64, the tile's underside, means the body has dropped past the platform's row.
    EXPECT_GT(registry.get<RigidBody>(monster).bounds().min.y, -64.0f) << "it fell off";
}

TEST_F(MonsterOperations, APatrollerInTheAirNeitherTurnsNorPushes) {
    // Facing a wall of the floor's height, high above it: no OnGround.
    const Entity monster = walker({8, -120}, true, patrolWithProbes);
    // NoGravity keeps it hanging at -120, far above the floor's top at 48, so it never lands.
    registry.add(monster, NoGravity{});
    steps(20);
    EXPECT_TRUE(facesRight(monster));
    // Its x speed stays at zero: off the ground, the patrol sets no walking speed.
    EXPECT_FLOAT_EQ(*registry.get<RigidBody>(monster).velocityX, 0.0f);
}

TEST(HitReaction, OnHitReactsOnlyToAPendingHitThatDoesNotKill) {
    struct Case {
        const char* what;
        uint32_t pending;
        HitReactionOptions options;
        bool reacts;
        bool particles;
        Vector2 velocity; // after; the monster stands right of the player and moved at (5, 20)
    };
    // Health is 3 in every case, so a pending 3 is lethal and gets no reaction, while a pending 1
    // or 2 leaves it alive.
    const Case cases[] = {
        {"nothing pending", 0, {}, false, false, {5, 20}},
        {"a lethal hit", 3, {}, false, false, {5, 20}},
        {"a hit with the default reaction", 1, {}, true, true, {100, 0}},
        {"no knock-back, no particles", 1, {std::nullopt, false}, true, false, {5, 20}},
        {"a softer knock-back without particles", 2, {80.0f, false}, true, false, {80, 0}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so the sound count and the SpawnComponent storage start
        // empty.
        test::MonsterWorld world;
        Registry& r = world.registry;
        world.placePlayer({0, 0});
        const Entity monster = world.looseBody({50, 0}, {5, 20});
        r.add(monster, HealthComponent{.health = 3, .maxHealth = 3, .pendingDamage = c.pending});
        EXPECT_EQ(onHit(world.at(monster), c.options), c.reacts) << c.what;
        EXPECT_EQ(world.soundCount("hit-hurt.wav"), c.reacts ? 1u : 0u) << c.what;
        // The particle burst is counted as one SpawnComponent entity.
        EXPECT_EQ(r.storageFor<SpawnComponent>().set().size(), c.particles ? 1u : 0u) << c.what;
        const RigidBody& body = r.get<RigidBody>(monster);
        // With the default reaction, the monster at x 50 is right of the player at 0, so it is
        // pushed to +100 and its y speed is cleared; the softer case gives 80.
        EXPECT_FLOAT_EQ(*body.velocityX, c.velocity.x) << c.what;
        EXPECT_FLOAT_EQ(*body.velocityY, c.velocity.y) << c.what;
    }
}

TEST(HitReaction, KnockBackPushesAwayFromThePlayerAndTowardsMinusXWhenLevel) {
    struct Case {
        float monsterX;
        float velocityX;
    };
    // Right of the player it is pushed towards +x and left of it towards -x; at the same x the
    // push goes to -x.
    for (const Case c : {Case{30, 100}, Case{-30, -100}, Case{0, -100}}) {
        test::MonsterWorld world;
        world.placePlayer({0, 0});
        const Entity monster = world.looseBody({c.monsterX, 10}, {0, -50});
        knockBack(world.registry, monster, 100.0f);
        const RigidBody& body = world.registry.get<RigidBody>(monster);
        EXPECT_FLOAT_EQ(*body.velocityX, c.velocityX) << c.monsterX;
        // In each case the starting y speed of -50 is set to zero.
        EXPECT_FLOAT_EQ(*body.velocityY, 0.0f) << c.monsterX;
    }
}

TEST_F(MonsterOperations, ARelativeProjectileStartsAtItsOffsetFromTheShooterAndFliesAtItsVelocity) {
    const Entity shooter = looseBody({100, -40});
    ProjectileSpec aimed;
    aimed.position = {-16, 0};
    aimed.size = {6, 4};
    aimed.velocity = {-30, -40};
    aimed.relative = true;
    aimed.noGravity = true;
    aimed.destroyOnTouch = true;
    aimed.hasDamageOnTouch = true;
    aimed.damageOnTouch = DamageOnTouch{.damage = 1, .active = true, .blockable = true};
    // The offset is relative, so it is added to the shooter's centre: x 100 - 16 = 84, and y stays
    // -40.
    const Entity shot = spawnProjectile(at(shooter), aimed);

    const RigidBody& body = registry.get<RigidBody>(shot);
    EXPECT_FLOAT_EQ(body.position().x, 84.0f);
    EXPECT_FLOAT_EQ(body.position().y, -40.0f);
    EXPECT_NEAR(body.velocity().x, -30.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().y, -40.0f, 1e-4f);
    // The shot is a body that does not collide; the launch plays klet-attack.wav once.
    EXPECT_FALSE(body.definition.collides);
    EXPECT_EQ(registry.get<DestroyOnTouch>(shot).kind, DestroyOnTouch::Kind::player);
    EXPECT_TRUE(registry.get<DamageOnTouch>(shot).blockable);
    EXPECT_TRUE(registry.has<NoAirDrag>(shot));
    EXPECT_TRUE(registry.has<NoGravity>(shot));
    EXPECT_EQ(soundCount("klet-attack.wav"), 1u);
}

TEST_F(MonsterOperations, AProjectileThatLeavesTheLevelIsDestroyed) {
    // The level's left edge is x = -320; the shot flies left at 600 px/s.
    const Entity shooter = looseBody({-300, -40});
    ProjectileSpec aimed;
    aimed.size = {4, 4};
    aimed.velocity = {-600, 0};
    aimed.relative = true;
    aimed.noGravity = true;
    aimed.destroyOnTouch = true;
    // The shot starts at x -300 with a half-width of 2; after three steps at 600 px/s it has moved
    // 18 pixels.
    const Entity shot = spawnProjectile(at(shooter), aimed);
    // Still partly inside after 0.03 s (x -318 - 2 .. -318 + 2).
    steps(3);
    ASSERT_TRUE(registry.valid(shot));
    // Ten more steps carry it another 60 pixels, well past x -320, so it must be gone by then.
    EXPECT_TRUE(holdsWithin([&] { return !registry.valid(shot); }, 10));
    // Only the shot is removed, not the shooter.
    EXPECT_TRUE(registry.valid(shooter));
}

} // namespace
} // namespace zvz
