/*
 * Tests a gem spawner whose start lies in the past. It makes one gem per step until it has caught
 * up with the count already due, then throws the rest on schedule. After the twentieth gem it is
 * removed.
 */
#include "actor/entity-spawner.hpp"
#include "devices/pickups.hpp"
#include "scene-device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

using test::gems;

TEST(Spawner, ASpawnerFromAPastStartCatchesUpOnePerStepThenThrowsTwentyGemsOverTwoSeconds) {
    World world({}, {640, 4000});
    Registry& registry = world.registry;
    const double start = world.now();
    // Due every 0.1 s from 0.5 s ago: six are due by now.
    const auto type = gemSpawnerType(20, 2.0, start - 0.5);
    const SceneEntity spawner{.id = Uuid::random(registry),
                              .type = *static_cast<const EntityTypeData*>(type.get()),
                              .position = {0, 0},
                              .scale = {0, 0}};
    // The scene entity has a zero scale and carries the type returned by gemSpawnerType.
    materializeSpawner(registry, spawner);
    for (size_t step = 1; step <= 6; ++step) {
        world.step();
        EXPECT_EQ(gems(registry), step) << "one per step while behind";
    }
    world.step();
    EXPECT_EQ(gems(registry), 6u) << "caught up";
    world.steps(150);
    EXPECT_EQ(gems(registry), 20u);
    // Once all twenty gems are out, no EntitySpawner is left in storage.
    EXPECT_TRUE(registry.storageFor<EntitySpawner>().set().size() == 0u);
}

} // namespace
} // namespace zvz
