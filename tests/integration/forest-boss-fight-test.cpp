// The forest boss's fixture arena played as a player plays it: the real game
// binary on a fixture project, its scene chosen through QM_OVERRIDE_SCENE,
// from a prepared save, on an X server of the test's own, driven by real key
// presses. Before the player steps into the arena no boss bar shows; walking
// in with D brings the bar up at the top of the window, and the boss then
// fights: its pink shots come out at the player. Pictures of both moments go
// to the build tree for a person to look at.
#include "integration/boss-bar-reading.hpp"
#include "integration/game-binary.hpp"
#include "save/save-data.hpp"
#include "save/save-file-writer.hpp"
#include "support/forest-boss-arena.hpp"
#include "support/private-display.hpp"
#include "support/real-keyboard.hpp"
#include "support/test-project.hpp"
#include "support/window-picture.hpp"
#include "support/x-window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <raylib.h>
#include <string>
#include <thread>
#include <vector>

namespace zvz {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view levelId = "f0000000-0000-4000-8000-0000000000aa";

class ForestBossFight : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.started()) << "Xvfb could not be started";
        ASSERT_TRUE(probe_.connected());
        ASSERT_TRUE(keyboard_.connected()) << "the display needs the XTEST extension";
        TestProject project = minimalProject();
        project.index.emplace_back(std::string(levelId), "levels/arena.level.json");
        project.files["levels/arena.level.json"] =
            flooredLevel(project.idOf("textures/tileset-initial.png.texture.json"), test::arena::columns,
                         test::arena::rows);
        project.index.emplace_back(std::string(test::arena::sceneId), "scenes/arena.scene.json");
        project.files["scenes/arena.scene.json"] = test::arena::sceneJson(levelId);
        const std::string root = (cwd_.root() / "project").string();
        project.write(root);
        // A hero of twelve hearts, who outlasts a few shots.
        SaveData save;
        save.maxHealth = 12;
        const std::vector<uint8_t> bytes = encodeSaveData(save);
        cwd_.write("savefile.save", std::string(bytes.begin(), bytes.end()));

        game_.emplace(gameLaunch(cwd_, {"--project", root, "--assets", root},
                                 {"QM_OVERRIDE_SCENE=scenes/arena.scene.json"}));
        ASSERT_TRUE(waitFor([&] { return probe_.find("Zevu Vuziduzu ZOZ", game_->pid()); }))
            << game_->standardErrorSoFar();
        keyboard_.focus(probe_.window());
    }

    void TearDown() override {
        keyboard_.release(KEY_D);
        if (HasFailure()) {
            test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/forest-boss-fight-failed.png");
        }
        if (game_ && !game_->poll()) {
            probe_.requestClose();
            waitFor([&] { return game_->poll().has_value(); });
        }
    }

    double barShare() const { return test::bossBarShare(probe_); }
    // Pixels of the boss's pink shots and their warning marks in the world below the HUD.
    long pinkPixels() const {
        const std::vector<uint32_t> world = probe_.pixels(0, 200, 1900, 860);
        return std::ranges::count_if(world, [](uint32_t pixel) {
            return test::near(pixel, {255, 109, 194, 255});
        });
    }

    PrivateDisplay display_;
    XWindowProbe probe_;
    RealKeyboard keyboard_;
    TemporaryDirectory cwd_;
    std::optional<RunningProgram> game_;
};

TEST_F(ForestBossFight, WalkingIntoTheArenaBringsUpTheBossBarAndTheBossFights) {
    // The game has drawn its first frames: the hearts are up.
    ASSERT_TRUE(waitFor([&] { return probe_.countLitPixels(64, 64, 32, 32) > 0; }))
        << game_->standardErrorSoFar();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(barShare(), 0.01) << "no bar while the boss waits for the player";
    test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/forest-boss-before.png");

    keyboard_.press(KEY_D);
    const bool shown = waitFor([&] { return barShare() > 0.9 || game_->poll().has_value(); }, 120s);
    keyboard_.release(KEY_D);
    ASSERT_TRUE(shown && barShare() > 0.9) << "the bar shows once the player is in the arena\n"
                                           << game_->standardErrorSoFar();
    test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/forest-boss-bar.png");

    ASSERT_TRUE(waitFor([&] { return pinkPixels() > 100 || game_->poll().has_value(); }, 180s))
        << "a shot or its mark shows\n"
        << game_->standardErrorSoFar();
    test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/forest-boss-shot.png");
    EXPECT_FALSE(game_->poll().has_value()) << game_->standardErrorSoFar();
}

} // namespace
} // namespace zvz
