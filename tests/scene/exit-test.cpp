/*
 * Tests createExit, which turns a scene entity with an exit payload into an Exit component. The
 * target scene's path comes from the Project's asset index, and the area comes from the entity's
 * position and the payload's scale in 16-pixel tiles. SetUp puts a Project into the registry's
 * context with one known scene. An unknown scene ends the process with code 1, and an entity of
 * another kind ends it with code 3.
 */
#include "assets/project.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/rigid-body.hpp"
#include "scene/exit.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

constexpr std::string_view targetScene = "00000000-0000-4000-8000-0000000000e1";

// The scale argument goes into the payload, not into the entity, and the entrance key is always
// "west".
SceneEntity exitEntity(Vector2 position, Vector2 scale, std::string_view sceneId = targetScene,
                       bool isVertical = false) {
    SceneEntity entity;
    entity.position = position;
    entity.scale = {1, 1}; // the entity's own scale: the area reads the payload's
    entity.type.type = EntityType::exit;
    entity.type.payload = EntityExit{*Uuid::parse(sceneId), scale, "west", isVertical};
    return entity;
}

class Exits : public testing::Test {
  protected:
    void SetUp() override {
        Project project;
        // The path is stored with mixed separators, and the exit keeps it exactly as stored.
        project.assetIndex.getOrPut(*Uuid::parse(targetScene)) = "project\\scenes/forest.json";
        registry.setContext(std::move(project));
    }

    Registry registry;
};

// Scale {2, 3} tiles of 16 pixels makes a 32 x 48 area centred on (100, 50): x runs 100 ± 16,
// giving 84 to 116, and y runs 50 ± 24, giving 26 to 74.
TEST_F(Exits, AnExitHoldsItsTargetEntranceAndAreaInSixteenPixelTiles) {
    const Entity exit = createExit(registry, exitEntity({100, 50}, {2, 3}, targetScene, true));
    const Exit& made = registry.get<Exit>(exit);
    EXPECT_EQ(made.scenePath, "project\\scenes/forest.json");
    EXPECT_EQ(made.entranceKey, "west");
    EXPECT_TRUE(made.isVertical);
    EXPECT_EQ(made.area.min.x, 84.0f);
    EXPECT_EQ(made.area.min.y, 26.0f);
    EXPECT_EQ(made.area.max.x, 116.0f);
    EXPECT_EQ(made.area.max.y, 74.0f);
    // Nothing else: the exit is no body, no sprite and no saved entity.
    EXPECT_FALSE(registry.has<RigidBody>(exit));
    EXPECT_FALSE(registry.has<TextureComponent>(exit));
    EXPECT_FALSE(registry.has<EntityId>(exit));
}

TEST_F(Exits, AnUnknownTargetSceneEndsTheProgramWithItsLine) {
    const std::string_view unknown = "00000000-0000-4000-8000-0000000000f2";
    // The anchored pattern requires the single error line, with the id in quotes, and nothing
    // else.
    EXPECT_EXIT(createExit(registry, exitEntity({0, 0}, {1, 1}, unknown)), testing::ExitedWithCode(1),
                "^error: Could not find scene with id \"00000000-0000-4000-8000-0000000000f2\"\n$");
}

TEST_F(Exits, AnotherKindIsABrokenContract) {
    SceneEntity entrance;
    entrance.type.type = EntityType::entrance;
    entrance.type.payload = EntityEntrance{"start", {1, 1}};
    // The entrance payload is well formed, but createExit must refuse any kind other than exit
    // with a panic.
    EXPECT_EXIT(createExit(registry, entrance), testing::ExitedWithCode(3), "panic: ");
}

} // namespace
} // namespace zvz
