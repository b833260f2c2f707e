#include "player/player-world.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "state-machine/service-hooks.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

const Uuid sceneEntityId = *Uuid::parse("3f2a1b4c-5d6e-4f70-8a9b-0c1d2e3f4a5b");

// A player world with the level record the materialisers read their draw
// layers from.
struct MaterializeWorld : test::PlayerWorld {
    MaterializeWorld() {
        Level level;
        level.charactersLayer = charactersLayer;
        registry.setContext(std::move(level));
        registerSceneHooks(registry);
    }

    size_t liveEntities() {
        size_t count = 0;
        for ([[maybe_unused]] const Entity entity : registry.liveEntities()) {
            ++count;
        }
        return count;
    }

    SceneEntity sceneEntity(EntityTypeData type, Vector2 position = {100, 0}, Vector2 scale = {16, 16}) {
        return SceneEntity{sceneEntityId, std::move(type), position, scale};
    }
};

TEST(MaterializeEntity, KindsTheSceneEntryHandlesElsewhereCreateNothing) {
    MaterializeWorld world;
    const EntityTypeData kinds[] = {
        {EntityType::player, {}},
        {EntityType::npc, {}},
        {EntityType::exit, EntityExit{}},
        {EntityType::entrance, EntityEntrance{"start", {1, 1}}},
        {EntityType::tilemap, EntityTilemap{}},
        {EntityType::point, EntityPoint{"Orb Attack"}},
    };
    for (const EntityTypeData& kind : kinds) {
        const size_t before = world.liveEntities();
        materializeEntity(world.registry, world.sceneEntity(kind), false, world.clock);
        EXPECT_EQ(world.liveEntities(), before) << entityTypeName(kind.type);
    }
}

TEST(MaterializeEntity, TheUpperLayerIsTwoAboveTheCharactersLayer) {
    MaterializeWorld world;
    EXPECT_EQ(charactersDrawLayer(world.registry), test::PlayerWorld::charactersLayer);
    EXPECT_EQ(upperDrawLayer(world.registry), test::PlayerWorld::charactersLayer + 2);
}

TEST(MaterializeEntityDeathTest, AnUpperLayerPastTheLargestLayerIsABrokenContract) {
    MaterializeWorld world;
    world.registry.context<Level>().charactersLayer = 0xFFFFFFFEu;
    EXPECT_DEATH(upperDrawLayer(world.registry), "panic: draw layer overflow");
}

} // namespace
} // namespace zvz
