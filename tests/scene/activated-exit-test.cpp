/*
 * Checks that materializing an activated-exit scene entity gives it an exit area taken from its
 * position and scale, copies its record and id onto the entity, and adds a lock only for the exit
 * whose id is lockedExitId.
 */
#include "entity-world/entity-id.hpp"
#include "player/activated-exit.hpp"
#include "scene/activated-exit.hpp"
#include "scene/materialize-entity.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Builds an activated-exit scene entity that has the given id, position and scale, and whose
// record carries one fixed entrance reference.
SceneEntity activatedExit(std::string_view id, Vector2 position, Vector2 scale) {
    SceneEntity entity;
    entity.id = *Uuid::parse(id);
    entity.type.type = EntityType::activatedExit;
    EntityActivatedExit record;
    record.entrance.value = {*Uuid::parse("00000000-0000-4000-8000-00000000005c"),
                             *Uuid::parse("00000000-0000-4000-8000-0000000000e7")};
    entity.type.payload = record;
    entity.position = position;
    entity.scale = scale;
    return entity;
}

TEST(ActivatedExits, TheAreaIsTheScaleInPixelsAndOnlyTheLockedExitHasALock) {
    Registry registry;
    const SceneEntity open = activatedExit("00000000-0000-4000-8000-0000000000a7", {100, 50}, {32, 48});
    const SceneEntity locked = activatedExit(lockedExitId, {0, 0}, {16, 16});
    materializeEntity(registry, open, false, 0.0);
    materializeEntity(registry, locked, false, 0.0);
    const auto exits = registry.storageFor<ExitArea>().set().dense();
    ASSERT_EQ(exits.size(), 2u);
    const Entity first = exits[0];
    const Entity second = exits[1];

    // The area is centred on the position and is as wide and high as the scale, in pixels: with
    // position {100, 50} and scale {32, 48}, x runs from 100 - 16 = 84 to 116 and y runs from 50 -
    // 24 = 26 to 74.
    const ExitArea& area = registry.get<ExitArea>(first);
    EXPECT_EQ(area.min.x, 84.0f);
    EXPECT_EQ(area.min.y, 26.0f);
    EXPECT_EQ(area.max.x, 116.0f);
    EXPECT_EQ(area.max.y, 74.0f);
    EXPECT_TRUE(area.exact);
    EXPECT_EQ(registry.get<EntityActivatedExit>(first), open.type.as<EntityActivatedExit>());
    EXPECT_EQ(registry.get<EntityId>(first).uuid, open.id);
    EXPECT_FALSE(registry.has<Lock>(first));

    ASSERT_TRUE(registry.has<Lock>(second));
    const std::vector<LockedSlot> questItem{{ItemCategory::questItems, 0}};
    EXPECT_EQ(registry.get<Lock>(second).slots, questItem);
    EXPECT_EQ(registry.get<EntityId>(second).uuid, locked.id);
}

} // namespace
} // namespace zvz
