// The one-use devices in the game started in this process on a fixture
// project: an exploded wall, a broken tile, revealed fog and an opened gems
// chest come back used after a save and a restart from the file, wherever
// the save was taken, and what the wall and the tile lit stays lit. A chest
// beside a relay whose offs echo for ever stays shut through every restart.
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/pickups.hpp"
#include "physics/physics-world.hpp"
#include "save/save-file-writer.hpp"
#include "scene/scene-file.hpp"
#include "support/device-scene-game.hpp"
#include "support/device-scene-json.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>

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
constexpr std::string_view otherSceneId = "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6d";

std::string usedDeviceScene() {
    return test::deviceSceneFile(minimalStartSceneId,
                                 {test::explosiveWallEntry(wallId, 100, 0, {std::string(wallLampId)}),
                                  test::signalEntry(wallLampId, 100, -40, {}),
                                  test::destructibleTileEntry(tileId, 140, 8, {std::string(tileLampId)}),
                                  test::signalEntry(tileLampId, 140, -40, {}),
                                  test::fogEntry(fogId, -100, 0, 64, 32),
                                  test::chestEntry(chestId, 180, 0, "gems")});
}

class UsedDeviceSaves : public test::DeviceSceneGame {
  protected:
    void SetUp() override {
        writeProject({{"start.scene.json", usedDeviceScene()},
                      {"other.scene.json", test::deviceSceneFile(otherSceneId, {})}});
    }

    bool hasBody(std::string_view id) { return game->registry.has<RigidBody>(entity(id)); }
    size_t gems() { return game->registry.storageFor<ItemPickup>().set().size(); }

    // Explodes the wall, breaks the tile, reveals the fog, opens the chest
    // and lets it throw its gems.
    void useDevices() {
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
    }

    // The start scene just entered after a restart.
    void expectUsed() {
        ASSERT_EQ(game->registry.context<Scene>().id, *Uuid::parse(minimalStartSceneId));
        EXPECT_EQ(get<ExplosiveWallDevice>(wallId).state, ExplosiveWallState::destroyed);
        EXPECT_EQ(get<DestructibleTile>(tileId).state, DestructibleTileState::destroyed);
        EXPECT_FALSE(get<FogOfWar>(fogId).isDrawn()) << "never shown after the entry";
        EXPECT_EQ(animation(chestId), "open");
        frames(40);
        EXPECT_FALSE(hasBody(wallId));
        EXPECT_TRUE(game->registry.has<Invisible>(entity(wallId)));
        EXPECT_FALSE(hasBody(tileId));
        EXPECT_TRUE(game->registry.has<Invisible>(entity(tileId)));
        EXPECT_EQ(animation(wallLampId), "On") << "the wall's target stands as it was saved";
        EXPECT_EQ(animation(tileLampId), "On") << "the tile's target stands as it was saved";
        pressOwnDevice(context(chestId));
        frames(40);
        EXPECT_EQ(gems(), 0u) << "an open chest throws nothing";
    }
};

TEST_F(UsedDeviceSaves, UsedDevicesComeBackUsedAfterARestartAndWhatTheyLitStaysLit) {
    start();
    ASSERT_NO_FATAL_FAILURE(useDevices());
    saveGame(game->registry, game->player, game->saves, savePath(), game->deviceClock(), 0.0);
    start();
    expectUsed();
}

TEST_F(UsedDeviceSaves, ASaveTakenInAnotherSceneKeepsThisScenesUsedDevices) {
    start();
    ASSERT_NO_FATAL_FAILURE(useDevices());
    go("other.scene.json");
    ASSERT_EQ(game->registry.context<Scene>().id, *Uuid::parse(otherSceneId));
    saveGame(game->registry, game->player, game->saves, savePath(), game->deviceClock(), 0.0);
    start();
    expectUsed();
}

constexpr std::string_view echoId = "f7000000-0000-4000-8000-000000000000";
constexpr std::string_view shutChestId = "f8000000-0000-4000-8000-000000000000";

// An unlit relay wired to itself and to a gems chest: its offs echo for
// ever, and an off opens no chest.
class EchoingChestSaves : public UsedDeviceSaves {
  protected:
    void SetUp() override {
        writeProject(
            {{"start.scene.json",
              test::deviceSceneFile(
                  minimalStartSceneId,
                  {test::signalEntry(echoId, 100, -40, {std::string(echoId), std::string(shutChestId)}),
                   test::chestEntry(shutChestId, 100, 0, "gems")})}});
    }
};

TEST_F(EchoingChestSaves, AChestBesideARelayEchoingForEverStaysShutThroughSavesAndRestarts) {
    start();
    frames(300);
    ASSERT_EQ(get<Chest>(shutChestId).state, ChestState::closed);
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        saveGame(game->registry, game->player, game->saves, savePath(), game->deviceClock(), 0.0);
        start();
        frames(300);
        EXPECT_EQ(get<Chest>(shutChestId).state, ChestState::closed) << "nothing ever pressed it";
        EXPECT_EQ(animation(shutChestId), "closed");
        EXPECT_EQ(gems(), 0u);
    }
}

} // namespace
} // namespace zvz
