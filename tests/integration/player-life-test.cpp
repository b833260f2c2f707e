// The player's life through the game's own frame loop on a fixture project
// started in this process: a lethal hit ends the player and the next frame
// brings a fresh one back at the entry scene's "start", wherever it died,
// with the progress of the save file, and
// a forced hurt lasts its game time however long the pause menu holds the
// world still in between, and a menu opened as the player dies holds
// nothing still once it is back.
#include "actor/health.hpp"
#include "entity-world/input-state.hpp"
#include "game/entrance-selector.hpp"
#include "physics/rigid-body.hpp"
#include "player/player.hpp"
#include "save/save-file-writer.hpp"
#include "scene/scene-file.hpp"
#include "support/lethal-hit.hpp"
#include "support/saved-progress.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"
#include "travel/scene-transition.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(320, 180, "player life"));

// The id of a second scene on the start scene's level, whose "start"
// entrance stands at (32, 0).
constexpr std::string_view otherSceneId = "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6b";

std::string otherScene() {
    return fmt::format(
        R"({{"id": "{}", "version": 0, "entities": [)"
        R"({{"id": "8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7c", "type": {{"tilemap": {{"tilemapId": "{}"}}}}, )"
        R"("position": [0, 0], "scale": [1, 1]}}, )"
        R"({{"id": "6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7", "type": {{"entrance": {{"key": "start", "scale": [1, 1]}}}}, )"
        R"("position": [32, 0], "scale": [1, 1]}}]}})",
        otherSceneId, minimalStartLevelId);
}

class PlayerLife : public testing::Test {
  protected:
    void start(bool withSave) { start(game, withSave); }
    void start(Game& started, bool withSave) {
        const std::string root = (directory.root() / "project").string();
        TestProject project = minimalProject();
        project.files["scenes/other.scene.json"] = otherScene();
        project.files["levels/start.level.json"] =
            flooredLevel(project.idOf("textures/tileset-initial.png.texture.json"), 8, 4);
        project.write(root);
        if (withSave) {
            const std::vector<uint8_t> bytes = encodeSaveData(test::savedProgress());
            directory.write("savefile.save", std::string(bytes.begin(), bytes.end()));
        }
        test::startGame(started, root, "scenes/start.scene.json", directory.path("savefile.save"));
    }
    void TearDown() override { game.deinit(); }

    // One frame of 0.01 s; the real clock starts far ahead of the game's, as
    // after a slow load.
    void frame() {
        frameStart += 0.01;
        game.advanceFrame(frameStart, 0.01f);
    }
    // The frame whose step removes the player after a lethal hit, the menu
    // pressed before the frame numbered `pressMenuBefore`.
    int framesFromLethalHitToRemoval(Game& played, std::optional<int> pressMenuBefore) {
        const auto playOne = [&] {
            frameStart += 0.01;
            played.advanceFrame(frameStart, 0.01f);
        };
        return test::framesFromLethalHitToRemoval(played, playOne, [&](int frame) {
            if (pressMenuBefore == frame) {
                played.registry.context<InputState>().pressed[static_cast<size_t>(GameAction::start)] = true;
            }
        });
    }
    template <class Done> bool framesUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            frame();
        }
        return done();
    }
    void pressMenu() {
        game.registry.context<InputState>().pressed[static_cast<size_t>(GameAction::start)] = true;
    }

    std::string movement() {
        std::string label;
        Player::stateName({&game.registry, game.fixedClock, game.player}, label);
        return label.substr(0, label.find(" - "));
    }
    PlayerComponent& record() { return game.registry.get<PlayerComponent>(game.player); }
    Vector2 position() {
        const RigidBody& body = game.registry.get<RigidBody>(game.player);
        return {*body.positionX, *body.positionY};
    }

    TemporaryDirectory directory;
    Game game;
    double frameStart = 100.0;
};

TEST_F(PlayerLife,
       ALethalHitInAnotherSceneEndsThePlayerAndTheNextFrameBringsItBackAtTheEntrySceneWithTheSave) {
    start(true);
    const Uuid entryScene = game.registry.context<Scene>().id;
    const Vector2 entrance = position();
    // Over into the other scene, where it dies.
    changeScene(game, (directory.root() / "project" / "scenes" / "other.scene.json").string(),
                EntranceSelector::key("start"), {0, 0}, {0, 0});
    ASSERT_EQ(game.registry.context<Scene>().id, *Uuid::parse(otherSceneId));
    ASSERT_EQ(position().x, 32.0f);
    const Entity first = game.player;
    ASSERT_EQ(game.registry.get<HealthComponent>(first).health, 6u);
    ASSERT_TRUE(framesUntil([&] { return record().ground.onGround; }, 200));
    // Progress made since the save, and a walk away from the entrance.
    record().inventory.resources[0].amount = 3;
    record().upgrades.hasChargeAttack = true;
    *game.registry.get<RigidBody>(first).positionX = 30.0f;

    game.registry.get<HealthComponent>(first).pendingDamage = 6;
    std::set<std::string> seen;
    ASSERT_TRUE(framesUntil(
        [&] {
            if (!game.registry.valid(first)) {
                return true;
            }
            seen.insert(movement());
            return false;
        },
        300));
    EXPECT_TRUE(seen.contains("hurt")) << "the hit is taken before the health runs out";

    // A frame without a step: its pre-update respawns.
    game.advanceFrame(frameStart, 0.0f);
    ASSERT_TRUE(game.registry.valid(game.player));
    EXPECT_NE(game.player, first);
    EXPECT_EQ(game.registry.context<Scene>().id, entryScene);
    EXPECT_EQ(position().x, entrance.x);
    EXPECT_EQ(position().y, entrance.y);
    const HealthComponent& health = game.registry.get<HealthComponent>(game.player);
    EXPECT_EQ(health.health, 6u);
    EXPECT_EQ(health.maxHealth, 6u);
    EXPECT_EQ(record().inventory, test::savedProgress().inventory);
    EXPECT_EQ(record().upgrades, test::savedProgress().upgrades);
    EXPECT_EQ(record().progression, test::savedProgress().progression);

    // And it plays on.
    frame();
    EXPECT_EQ(movement(), "idle");
}

// The menu key taken in the very step whose state pass removes the dying
// player: the menu it opened went with that player. A rehearsal on a game
// of its own counts the frames from the lethal hit to that step.
TEST_F(PlayerLife, AMenuOpenedInTheDyingStepLeavesTheRespawnedPlayerInARunningWorldWithAWorkingMenu) {
    int framesToDeath = 0;
    {
        Game rehearsal;
        start(rehearsal, false);
        framesToDeath = framesFromLethalHitToRemoval(rehearsal, std::nullopt);
        rehearsal.deinit();
    }
    ASSERT_GT(framesToDeath, 0);
    frameStart = 100.0;
    start(false);
    const Entity first = game.player;
    ASSERT_EQ(framesFromLethalHitToRemoval(game, framesToDeath), framesToDeath)
        << "removed in the step that opened the menu";

    frame();
    ASSERT_TRUE(game.registry.valid(game.player));
    ASSERT_NE(game.player, first);
    EXPECT_FALSE(record().menuOpen);
    EXPECT_FALSE(game.paused);
    const double clock = game.fixedClock;
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_GT(game.fixedClock, clock) << "the world steps";

    pressMenu();
    ASSERT_TRUE(framesUntil([&] { return record().menuOpen; }, 3)) << "the menu opens";
    EXPECT_TRUE(game.paused);
    pressMenu();
    frame();
    EXPECT_FALSE(record().menuOpen) << "and closes";
    EXPECT_FALSE(game.paused);
}

TEST_F(PlayerLife, AForcedHurtLastsItsGameTimeThroughAPause) {
    start(false);
    ASSERT_TRUE(framesUntil([&] { return record().ground.onGround && movement() == "idle"; }, 200));
    const double hurtAt = game.fixedClock;
    Player::forceHurt(game.registry, hurtAt, 1.0);
    ASSERT_EQ(movement(), "hurt");
    ASSERT_TRUE(framesUntil([&] { return game.fixedClock >= hurtAt + 0.3; }, 100));

    pressMenu();
    ASSERT_TRUE(framesUntil([&] { return record().menuOpen; }, 3));
    const double pausedAt = game.fixedClock;
    for (int i = 0; i < 500; ++i) { // five seconds of real time
        frame();
    }
    EXPECT_EQ(game.fixedClock, pausedAt) << "the world stands still";
    EXPECT_EQ(movement(), "hurt");
    pressMenu();
    frame();
    ASSERT_FALSE(record().menuOpen);

    ASSERT_TRUE(framesUntil([&] { return movement() != "hurt"; }, 200));
    EXPECT_EQ(movement(), "idle");
    EXPECT_GE(game.fixedClock, hurtAt + 1.0 - 1e-9);
    EXPECT_LE(game.fixedClock, hurtAt + 1.0 + 0.011);
}

} // namespace
} // namespace zvz
