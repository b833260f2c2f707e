// The demo played as a player plays it: the real game binary on the demo
// project, on an X server of the test's own, driven by real key presses.
// From "start" the player walks east through the village, hopping over what
// is in the way, into the forest, and walks back west into the village.
// Where the player is shows on the screen: the village's upper view is open
// sky, the forest's a roof of leaves.
#include "integration/game-binary.hpp"
#include "support/private-display.hpp"
#include "support/real-keyboard.hpp"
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

using namespace std::chrono;
using namespace std::chrono_literals;

enum class Scenery { village, forest, unknown };

const char* nameOf(Scenery scenery) {
    switch (scenery) {
    case Scenery::village:
        return "village";
    case Scenery::forest:
        return "forest";
    default:
        return "unknown";
    }
}

// The band of the window looked at: below the hearts and gems, above where
// the player walks.
constexpr int bandX = 320;
constexpr int bandY = 60;
constexpr int bandWidth = 1280;
constexpr int bandHeight = 140;

bool isSky(uint32_t pixel) {
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return b >= 0x90 && b > r + 0x40 && b > g + 0x10;
}

bool isLeaf(uint32_t pixel) {
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g > r + 0x10 && g > b + 0x10;
}

Scenery sceneryOf(const std::vector<uint32_t>& band) {
    if (band.empty()) {
        return Scenery::unknown;
    }
    const auto share = [&](bool (*test)(uint32_t)) {
        return static_cast<double>(std::ranges::count_if(band, test)) / static_cast<double>(band.size());
    };
    const double sky = share(isSky);
    const double leaves = share(isLeaf);
    if (leaves >= 0.6 && sky < 0.05) {
        return Scenery::forest;
    }
    if (sky >= 0.1 && leaves < 0.5) {
        return Scenery::village;
    }
    return Scenery::unknown;
}

class DemoPlay : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.started()) << "Xvfb could not be started";
        ASSERT_TRUE(probe_.connected());
        ASSERT_TRUE(keyboard_.connected()) << "the display needs the XTEST extension";
        cwd_.write(".env", "# nothing to set\n");
        const std::string project = ZVZ_DEMO_PROJECT_DIR;
        game_.emplace(gameLaunch(cwd_, {"--project", project, "--assets", project}));
        ASSERT_TRUE(waitFor([&] { return probe_.find("Zevu Vuziduzu ZOZ", game_->pid()); }))
            << game_->standardErrorSoFar();
        keyboard_.focus(probe_.window());
    }

    void TearDown() override {
        if (HasFailure()) {
            test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/demo-play-failed.png");
        }
        if (game_ && !game_->poll()) {
            probe_.requestClose();
            waitFor([&] { return game_->poll().has_value(); });
        }
    }

    Scenery scenery() const { return sceneryOf(probe_.pixels(bandX, bandY, bandWidth, bandHeight)); }

    // Holds `direction` down, jumping again and again to get over steps and
    // walls, until the screen shows `goal` or the game ends. The game runs
    // as fast as the machine draws, at most one world step a frame, so a
    // jump is held for long in real time: under a slow software renderer it
    // still lasts the half second of game time that clears two tiles.
    bool walkUntil(int direction, Scenery goal, seconds limit) {
        keyboard_.press(direction);
        const auto deadline = steady_clock::now() + limit;
        bool reached = false;
        auto jumpChange = steady_clock::now();
        bool jumping = false;
        while (steady_clock::now() < deadline && !game_->poll()) {
            if (scenery() == goal) {
                reached = true;
                break;
            }
            if (steady_clock::now() >= jumpChange) {
                jumping = !jumping;
                if (jumping) {
                    keyboard_.press(KEY_SPACE);
                    jumpChange = steady_clock::now() + 2s;
                } else {
                    keyboard_.release(KEY_SPACE);
                    jumpChange = steady_clock::now() + 300ms;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        keyboard_.release(KEY_SPACE);
        keyboard_.release(direction);
        return reached;
    }

    PrivateDisplay display_;
    XWindowProbe probe_;
    RealKeyboard keyboard_;
    TemporaryDirectory cwd_;
    std::optional<RunningProgram> game_;
};

TEST_F(DemoPlay, FromTheStartTheRoadEastLeadsIntoTheForestAndBack) {
    ASSERT_TRUE(waitFor([&] { return scenery() == Scenery::village; }))
        << "the start shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/demo-village.png");

    ASSERT_TRUE(walkUntil(KEY_D, Scenery::forest, 600s))
        << "walking east still shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/demo-forest.png");

    ASSERT_TRUE(walkUntil(KEY_A, Scenery::village, 180s))
        << "walking back west still shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();

    probe_.requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game_->poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
    EXPECT_EQ(withoutMissingSaveLines(run->standardError).find("error:"), std::string::npos)
        << run->standardError;
}

} // namespace
} // namespace zvz
