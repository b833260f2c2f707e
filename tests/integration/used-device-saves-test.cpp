// The one-use devices in the game started in this process on a fixture
// project: an exploded wall, a broken tile, revealed fog and an opened gems
// chest come back used after a save and a restart from the file, and the
// targets of the wall and the tile are not signalled again.
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/pickups.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "save/save-file-writer.hpp"
#include "support/device-scene-json.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <memory>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(320, 180, "used device saves"));

constexpr std::string_view wallId = "f1000000-0000-4000-8000-000000000000";
constexpr std::string_view wallLampId = "f2000000-0000-4000-8000-000000000000";
constexpr std::string_view tileId = "f3000000-0000-4000-8000-000000000000";
constexpr std::string_view tileLampId = "f4000000-0000-4000-8000-000000000000";
constexpr std::string_view fogId = "f5000000-0000-4000-8000-000000000000";
constexpr std::string_view chestId = "f6000000-0000-4000-8000-000000000000";

std::string usedDeviceScene() {
    const std::vector<std::string> entities{
        fmt::format(
            R"({{"id": "8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b", "type": {{"tilemap": {{"tilemapId": "{}"}}}}, )"
            R"("position": [0, 0], "scale": [1, 1]}})",
            minimalStartLevelId),
        R"({"id": "6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6", "type": {"entrance": {"key": "start", "scale": [1, 1]}}, )"
        R"("position": [0, 0], "scale": [1, 1]})",
        test::explosiveWallEntry(wallId, 100, 0, {std::string(wallLampId)}),
        test::signalEntry(wallLampId, 100, -40, {}),
        test::destructibleTileEntry(tileId, 140, 8, {std::string(tileLampId)}),
        test::signalEntry(tileLampId, 140, -40, {}),
        test::fogEntry(fogId, -100, 0, 64, 32),
        test::chestEntry(chestId, 180, 0, "gems")};
    return fmt::format(R"({{"id": "{}", "version": 0, "entities": [{}]}})", minimalStartSceneId,
                       fmt::join(entities, ", "));
}

class UsedDeviceSaves : public testing::Test {
  protected:
    void SetUp() override {
        TestProject project = minimalProject();
        const std::string tileset = project.idOf("textures/tileset-initial.png.texture.json");
        project.files["levels/start.level.json"] = flooredLevel(tileset, 24, 4);
        project.files["scenes/start.scene.json"] = usedDeviceScene();
        project.write(root());
    }
    void TearDown() override {
        if (game) {
            game->deinit();
        }
    }

    std::string root() { return (directory.root() / "project").string(); }
    std::string savePath() { return directory.path("savefile.save"); }
    void start() {
        if (game) {
            game->deinit();
        }
        game = std::make_unique<Game>();
        test::startGame(*game, root(), "scenes/start.scene.json", savePath());
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frameStart += 0.01;
            game->advanceFrame(frameStart, 0.01f);
        }
    }
    Entity entity(std::string_view id) {
        const std::optional<Entity> found = findEntityByUuid(game->registry, *Uuid::parse(id));
        EXPECT_TRUE(found) << id;
        return found.value_or(Entity{});
    }
    template <class T> T& get(std::string_view id) { return game->registry.get<T>(entity(id)); }
    std::string animation(std::string_view id) { return get<AnimationComponent>(id).animation->name; }
    StateMachineContext context(std::string_view id) { return {&game->registry, game->fixedClock, entity(id)}; }
    bool hasBody(std::string_view id) { return game->registry.has<RigidBody>(entity(id)); }
    size_t gems() { return game->registry.storageFor<ItemPickup>().set().size(); }

    TemporaryDirectory directory;
    std::unique_ptr<Game> game;
    double frameStart = 100.0;
};

TEST_F(UsedDeviceSaves, UsedDevicesComeBackUsedAfterARestartWithoutSignallingTheirTargets) {
    start();
    frames(5);
    pressOwnDevice(context(wallId));
    inflictDamage(get<HealthComponent>(tileId), 1);
    signalDeviceByUuid(context(fogId), *Uuid::parse(fogId));
    pressOwnDevice(context(chestId));
    frames(300);
    ASSERT_EQ(get<ExplosiveWallDevice>(wallId).state, ExplosiveWallState::destroyed);
    ASSERT_FALSE(hasBody(wallId));
    ASSERT_EQ(animation(wallLampId), "On");
    ASSERT_EQ(get<DestructibleTile>(tileId).state, DestructibleTileState::destroyed);
    ASSERT_EQ(animation(tileLampId), "On");
    ASSERT_FALSE(get<FogOfWar>(fogId).isDrawn());
    ASSERT_EQ(get<Chest>(chestId).state, ChestState::open);
    ASSERT_EQ(gems(), 30u);

    saveGame(game->registry, game->player, game->saves, savePath());
    start();
    EXPECT_EQ(get<ExplosiveWallDevice>(wallId).state, ExplosiveWallState::destroyed);
    EXPECT_EQ(get<DestructibleTile>(tileId).state, DestructibleTileState::destroyed);
    EXPECT_FALSE(get<FogOfWar>(fogId).isDrawn()) << "never shown after the entry";
    EXPECT_EQ(animation(chestId), "open");
    frames(40);
    EXPECT_FALSE(hasBody(wallId));
    EXPECT_TRUE(game->registry.has<Invisible>(entity(wallId)));
    EXPECT_FALSE(hasBody(tileId));
    EXPECT_TRUE(game->registry.has<Invisible>(entity(tileId)));
    EXPECT_EQ(animation(wallLampId), "Off") << "the wall's target is not signalled again";
    EXPECT_EQ(animation(tileLampId), "Off") << "the tile's target is not signalled again";
    pressOwnDevice(context(chestId));
    frames(40);
    EXPECT_EQ(gems(), 0u) << "an open chest throws nothing";
}

} // namespace
} // namespace zvz
