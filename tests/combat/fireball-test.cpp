/*
 * Checks how a spawned fireball ends or flies on. It sets alight, once each, every flammable that
 * does not stop it and skips an invincible one. It is destroyed on a flammable that stops it, on a
 * solid tile, on a Ground body, or past the level's edge. FireballWorld extends FireWorld with an
 * Ignitions journal, which noteIgnition fills as each flammable's onFire reaction. Tests step the
 * world and then read that journal.
 */
#include "actor/contact-effects.hpp"
#include "actor/invincibility.hpp"
#include "fire-world.hpp"
#include "physics/spatial-index.hpp"
#include "player/fireball.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::FireWorld;

// Who reacted to fire, and when.
struct Ignitions {
    static constexpr std::string_view typeName = "test.Ignitions";
    std::vector<std::pair<Entity, double>> burnt;
};

// Each entry marks one ignition. The time is the context's clock, so two entries with equal times
// show the ignitions came in the same step.
void noteIgnition(const StateMachineContext& context) {
    context.registry->context<Ignitions>().burnt.emplace_back(context.entity, context.time);
}

struct FireballWorld : FireWorld {
    FireballWorld() { registry.setContext(Ignitions{}); }

    Entity fireball(Vector2 at, bool facingRight) { return spawnFireball(registry, at, facingRight); }
    std::vector<std::pair<Entity, double>>& burnt() { return registry.context<Ignitions>().burnt; }
    // A solid tile column whose left edge is at `x`, a whole level high.
    void solidColumn(float x) {
        // Rebuilds the grid to cover the whole level in 16 px tiles, all empty, then marks one
        // column solid. The column is the tile holding x: with the level's left edge at 0, x = 64
        // gives column 4. A level size that is not a multiple of 16 drops its last partial tile.
        TileGrid& grid = registry.context<SpatialIndex>().grid;
        const Bounds level = registry.context<PhysicsWorld>().levelBounds;
        grid.width = static_cast<uint64_t>((level.max.x - level.min.x) / 16);
        grid.height = static_cast<uint64_t>((level.max.y - level.min.y) / 16);
        grid.tileSize = {16, 16};
        grid.origin = level.min;
        grid.cells.assign(grid.width * grid.height, 0);
        const auto column = static_cast<uint64_t>((x - level.min.x) / 16);
        for (uint64_t y = 0; y < grid.height; ++y) {
            grid.cells[y * grid.width + column] = TileGrid::solid;
        }
    }
};

// All three boxes share one spot, so the fireball reaches them in one step. stepUntil stops at the
// first step with any ignition, so two entries with equal times mean both burnt together while the
// invincible one was passed.
TEST(Fireball, FliesOnThroughFlammablesThatDoNotStopItSettingEachAlightOnce) {
    FireballWorld world;
    const Entity first = world.flammable({40, 0}, 3, noteIgnition, false);
    const Entity second = world.flammable({40, 0}, 3, noteIgnition, false);
    const Entity guarded = world.flammable({40, 0}, 3, noteIgnition, false);
    // The third box is marked Invincible; it must not appear among the burnt.
    world.registry.add(guarded, Invincible{.until = 0.0, .timed = false});
    const Entity flying = world.fireball({0, 0}, true);
    world.stepUntil([&] { return !world.burnt().empty(); }, 100);
    ASSERT_EQ(world.burnt().size(), 2u) << "both in one step, the invincible one passed";
    EXPECT_EQ(world.burnt()[0].second, world.burnt()[1].second);
    EXPECT_NE(world.burnt()[0].first, world.burnt()[1].first);
    EXPECT_NE(world.burnt()[0].first, guarded);
    static_cast<void>(first);
    static_cast<void>(second);
    // One more step after the ignitions: the fireball must still exist and keep its speed of 100,
    // so passing through neither ended nor slowed it.
    world.step();
    ASSERT_TRUE(world.registry.valid(flying));
    EXPECT_EQ(world.registry.get<RigidBody>(flying).velocity().x, 100.0f);
}

TEST(Fireball, EndsOnAFlammableThatStopsItOnASolidTileOnALevelWallAndOutsideTheLevel) {
    struct Case {
        const char* name;
        void (*place)(FireballWorld&);
        Vector2 from;
        bool burns;
    };
    // Each case builds a fresh world, places one obstacle and fires to the right. Only a flammable
    // that stops it is expected to burn. The last case places nothing and starts at x 300, so only
    // leaving the level can end the flight.
    const Case cases[] = {
        {"a flammable that stops it", [](FireballWorld& w) { w.flammable({60, 0}, 3, noteIgnition, true); }, {0, 0}, true},
        {"a solid tile", [](FireballWorld& w) { w.solidColumn(64); }, {0, 0}, false},
        {"a level wall",
         [](FireballWorld& w) {
             // A still body 16 wide and 320 tall, centred at x 70 and tagged Ground.
             const Entity wall = w.addStillBody({70, 0}, {16, 320});
             w.registry.add(wall, Ground{});
         },
         {0, 0}, false},
        {"the level's edge", [](FireballWorld&) {}, {300, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FireballWorld world;
        c.place(world);
        const Entity flying = world.fireball(c.from, true);
        // 400 is the cap; fewer steps means the fireball was destroyed before it.
        const int steps = world.stepUntil([&] { return !world.registry.valid(flying); }, 400);
        EXPECT_LT(steps, 400);
        EXPECT_EQ(world.burnt().size(), c.burns ? 1u : 0u);
    }
}

// The wall and the flammable share centre x 70, so both left edges sit at 62 and the fireball
// meets both in one step. The order in which the SpatialIndex query lists them decides whether the
// flammable burns.
TEST(Fireball, AWallMetInTheSameStepAsAFlammableSparesWhatTheQueryFindsAfterIt) {
    FireballWorld world;
    const Entity wall = world.addStillBody({70, 0}, {16, 320});
    world.registry.add(wall, Ground{});
    const Entity behind = world.flammable({70, 0}, 3, noteIgnition, false);
    // Stepped once before the direct query below, so the index holds the two new bodies.
    world.step();
    // The fireball's box as it first reaches both: their left edges line up.
    const Bounds reach{{58, -4}, {66, 4}};
    // wallFirst records which of the two the query lists first. With the wall first nothing may
    // burn; otherwise one ignition is expected. The last check pins the layout to the wall-first
    // order.
    bool wallFirst = false;
    for (const QueryHit& hit : world.registry.context<SpatialIndex>().query(reach)) {
        if (hit.entity == wall || hit.entity == behind) {
            wallFirst = hit.entity == wall;
            break;
        }
    }
    const Entity flying = world.fireball({0, 0}, true);
    world.stepUntil([&] { return !world.registry.valid(flying); }, 400);
    EXPECT_FALSE(world.registry.valid(flying));
    EXPECT_EQ(world.burnt().size(), wallFirst ? 0u : 1u);
    EXPECT_TRUE(wallFirst) << "laid out so that the wall comes first";
}

} // namespace
} // namespace zvz
