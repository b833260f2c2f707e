// The game started in this process on the minimal fixture project with a
// floored start level and scenes of devices the test writes: started anew
// (from the save file when there is one), stepped frame by frame, and its
// devices found by their scene ids. The window and the audio device must be
// open (see window-environment.hpp).
#pragma once

#include "assets/animation-playback.hpp"
#include "entity-world/entity-id.hpp"
#include "game/entrance-selector.hpp"
#include "game/game.hpp"
#include "support/device-scene-json.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "travel/scene-transition.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvz::test {

// A scene over the minimal project's start level, with its entrance "start"
// at the origin and then `entities` (scene-file entries, see
// device-scene-json.hpp).
inline std::string deviceSceneFile(std::string_view sceneId, const std::vector<std::string>& entities) {
    std::vector<std::string> all{tilemapEntry("8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b", minimalStartLevelId),
                                 entranceEntry("6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6", "start", 0, 0)};
    all.insert(all.end(), entities.begin(), entities.end());
    return sceneFile(sceneId, all);
}

class DeviceSceneGame : public testing::Test {
  protected:
    // The project with a start level 24 tiles wide and 4 high, floored, and
    // `scenes` by their paths below "scenes/".
    void writeProject(const std::map<std::string, std::string>& scenes) {
        TestProject project = minimalProject();
        const std::string tileset = project.idOf("textures/tileset-initial.png.texture.json");
        project.files["levels/start.level.json"] = flooredLevel(tileset, 24, 4);
        for (const auto& [path, text] : scenes) {
            project.files["scenes/" + path] = text;
        }
        project.write(root());
    }
    void TearDown() override {
        if (game) {
            game->deinit();
        }
    }

    std::string root() { return (directory.root() / "project").string(); }
    std::string savePath() { return directory.path("savefile.save"); }

    // A new game from the start scene, as after a restart.
    void start() {
        if (game) {
            game->deinit();
        }
        game = std::make_unique<Game>();
        startGame(*game, root(), "scenes/start.scene.json", savePath());
    }
    // Over to the scene at `path` below "scenes/", at its entrance "start".
    void go(std::string_view path) {
        changeScene(*game, (directory.root() / "project" / "scenes" / path).string(),
                    EntranceSelector::key("start"), {0, 0}, {0, 0});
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
    StateMachineContext context(std::string_view id) {
        return {&game->registry, game->fixedClock, entity(id)};
    }

    TemporaryDirectory directory;
    std::unique_ptr<Game> game;
    double frameStart = 100.0;
};

} // namespace zvz::test
