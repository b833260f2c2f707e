// The demo played as a player plays it: the real game binary on the demo
// project, on an X server of the test's own, driven by real key presses.
// From "start", at the village's east end, the player walks west through the
// village, hopping over what is in the way, into the forest's meadow, and
// walks back east into the village. From the forest's own start (with the
// lens of a prepared save) the walk goes on westwards through the meadow and
// the lens shrine, whose gate opens when the signal before it is beamed, into
// the ruins. The arenas are walked from their prepared saves: the cave out
// east into the deep woods and on west back into it, the
// forest boss's clearing in until the boss's bar comes up. Where the player
// is shows on the screen: the village's upper view is open sky, the meadow's
// a roof of leaves; the shrine, the ruins, the woods and the cave each have
// a backdrop colour of their own. A bridge switched out in the shrine comes
// back out after the System Menu's "Save", "Quit" and a new start from that
// save, and the next save keeps it.
#include "assetgen/zone-colours.hpp"
#include "integration/boss-bar-reading.hpp"
#include "integration/game-binary.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "scene/scene-file.hpp"
#include "support/private-display.hpp"
#include "support/real-keyboard.hpp"
#include "support/window-picture.hpp"
#include "support/x-window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

enum class Scenery { village, forest, shrine, ruins, woods, cave, unknown };

const char* nameOf(Scenery scenery) {
    switch (scenery) {
    case Scenery::village:
        return "village";
    case Scenery::forest:
        return "forest";
    case Scenery::shrine:
        return "shrine";
    case Scenery::ruins:
        return "ruins";
    case Scenery::woods:
        return "woods";
    case Scenery::cave:
        return "cave";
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

double shareOf(const std::vector<uint32_t>& pixels, uint32_t colour) {
    if (pixels.empty()) {
        return 0.0;
    }
    return static_cast<double>(std::ranges::count(pixels, colour)) / static_cast<double>(pixels.size());
}

// The backdrops of the forest's later zones and the cave first, by their own
// colours over the whole window; then the open sky or the leaves of the band.
Scenery sceneryOf(const std::vector<uint32_t>& window, const std::vector<uint32_t>& band) {
    if (band.empty() || window.empty()) {
        return Scenery::unknown;
    }
    if (shareOf(window, demo::zone::caveRock) >= 0.05) {
        return Scenery::cave;
    }
    if (shareOf(window, demo::zone::shrineStone) >= 0.05) {
        return Scenery::shrine;
    }
    if (shareOf(window, demo::zone::ruinBrick) >= 0.05) {
        return Scenery::ruins;
    }
    if (shareOf(window, demo::zone::woodsGloom) + shareOf(window, demo::zone::pineGreen) >= 0.2) {
        return Scenery::woods;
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

// Where the game draws its frame readout, and the colours that tell a slow
// frame rate from a fast one.
constexpr int fpsReadoutY = 1036;
constexpr int fpsReadoutHeight = 28;
constexpr uint32_t readoutOrange = 0xffa100;
constexpr uint32_t readoutRed = 0xe62937;

// The band of the world looked at for whether the view moves: below the
// HUD, above the frame counter.
constexpr int worldY = 200;
constexpr int worldHeight = 760;

class DemoPlay : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.started()) << "Xvfb could not be started";
        ASSERT_TRUE(probe_.connected());
        ASSERT_TRUE(keyboard_.connected()) << "the display needs the XTEST extension";
        cwd_.write(".env", "# nothing to set\n");
    }

    // Starts the game on the demo; with a prepared save of the demo as
    // "savefile.save" and a start scene, when given.
    void launch(const std::string& preparedSave = {}, const std::string& scene = {}) {
        const std::string project = ZVZ_DEMO_PROJECT_DIR;
        std::vector<std::string> environment;
        if (!preparedSave.empty()) {
            std::filesystem::copy_file(std::string(ZVZ_DEMO_SAVES_DIR) + "/" + preparedSave,
                                       cwd_.root() / "savefile.save");
        }
        if (!scene.empty()) {
            environment.push_back("QM_OVERRIDE_SCENE=" + scene);
        }
        game_.emplace(gameLaunch(cwd_, {"--project", project, "--assets", project}, environment));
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

    Scenery scenery() const {
        const auto geometry = probe_.geometry();
        if (!geometry) {
            return Scenery::unknown;
        }
        return sceneryOf(probe_.pixels(0, 0, geometry->width - 1, geometry->height - 14),
                         probe_.pixels(bandX, bandY, bandWidth, bandHeight));
    }
    void keepPicture(const std::string& name) const {
        test::keepWindowPicture(probe_, std::string(ZVZ_PICTURE_DIR) + "/" + name);
    }

    // Whether the world in the window stands still over a third of a second:
    // the player walks against something, or stands, and the view with it.
    bool viewStandsStill() const {
        const std::vector<uint32_t> before = probe_.pixels(0, worldY, 1900, worldHeight);
        std::this_thread::sleep_for(330ms);
        const std::vector<uint32_t> after = probe_.pixels(0, worldY, 1900, worldHeight);
        if (before.empty() || before.size() != after.size()) {
            return false;
        }
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            changed += before[i] != after[i] ? 1 : 0;
        }
        // Animated figures change a few pixels; a scrolling backdrop most.
        return static_cast<double>(changed) / static_cast<double>(before.size()) < 0.03;
    }

    // Whether the lens beam is on screen: its white ray is the only stretch
    // of near-white in the world, where the cap's bobble is a few pixels.
    bool beamShows() const {
        const std::vector<uint32_t> world = probe_.pixels(0, worldY, 1900, worldHeight);
        const auto nearWhite = std::ranges::count_if(world, [](uint32_t pixel) {
            return (pixel >> 16 & 0xFF) >= 0xF0 && (pixel >> 8 & 0xFF) >= 0xF0 && (pixel & 0xFF) >= 0xF0;
        });
        return nearWhite >= 600;
    }

    // How long a jump is held in real time so that it lasts the half second
    // of game time that clears two tiles. The game runs as fast as the
    // machine draws, at most one world step a frame, and its frame readout
    // in the lower left corner shows in its colour how slow that is: lime
    // from 30 frames a second, orange from 15, red below.
    seconds jumpHold() const {
        const std::vector<uint32_t> readout = probe_.pixels(0, fpsReadoutY, 120, fpsReadoutHeight);
        if (std::ranges::count(readout, readoutRed) > 0) {
            return 12s;
        }
        if (std::ranges::count(readout, readoutOrange) > 0) {
            return 5s;
        }
        return 2s;
    }

    // Holds `direction` down, jumping again and again to get over steps and
    // walls, until the screen shows `goal` or the game ends. When the view
    // stands still after a jump, the player stands against something: one
    // more jump from right there clears a step; when the view still stands
    // still after it, the way is barred, and `barred` is called with the
    // direction let go before the walk goes on.
    template <class Barred> bool walkUntil(int direction, Scenery goal, seconds limit, Barred barred) {
        const auto deadline = steady_clock::now() + limit;
        bool reached = false;
        while (!reached && steady_clock::now() < deadline && !game_->poll()) {
            keyboard_.press(direction);
            reached = jumpUntil(goal) || scenery() == goal;
            if (!reached && viewStandsStill()) {
                reached = jumpUntil(goal) || scenery() == goal;
                if (!reached && viewStandsStill()) {
                    keyboard_.release(direction);
                    barred();
                }
            }
        }
        keyboard_.release(KEY_SPACE);
        keyboard_.release(direction);
        return reached;
    }

    // One jump held for long enough, and a moment to land: whether the
    // screen showed `goal` on the way.
    bool jumpUntil(Scenery goal) {
        keyboard_.press(KEY_SPACE);
        const auto jumpEnd = steady_clock::now() + jumpHold();
        bool reached = false;
        while (!(reached = scenery() == goal) && steady_clock::now() < jumpEnd) {
            std::this_thread::sleep_for(100ms);
        }
        keyboard_.release(KEY_SPACE);
        if (!reached) {
            std::this_thread::sleep_for(600ms);
        }
        return reached;
    }
    bool walkUntil(int direction, Scenery goal, seconds limit) {
        return walkUntil(direction, goal, limit, [] {});
    }

    // The heads-up display's hearts, drawn over the world and not under the menu.
    bool heartsShown() const { return probe_.countLitPixels(64, 64, 160, 32) > 0; }
    // The System Menu's list box is the only tab drawing left of tile 8 below its title.
    bool systemMenuShown() const { return probe_.countLitPixels(64, 192, 400, 64) > 0; }
    std::optional<int> systemMenuSelection() const {
        for (int line = 0; line < 3; ++line) {
            if (probe_.countLitPixels(1000, 280 + 64 * line, 1, 1) > 0) {
                return line;
            }
        }
        return std::nullopt;
    }
    // A key held until the game shows that it took it.
    template <class Condition> bool holdUntil(int key, Condition taken) {
        keyboard_.press(key);
        const bool seen = waitFor(taken, 30s);
        keyboard_.release(key);
        std::this_thread::sleep_for(300ms);
        return seen;
    }
    // F, then the next-tab key until the System Menu shows, then S down to
    // `line` (0 "Resume", 1 "Save", 2 "Quit") and E on it.
    void chooseInSystemMenu(int line) {
        ASSERT_TRUE(holdUntil(KEY_F, [&] { return !heartsShown(); })) << "F opens the menu";
        for (int tab = 0; tab < 6 && !systemMenuShown(); ++tab) {
            const std::vector<uint32_t> before = probe_.pixels(0, 0, 1280, 720);
            holdUntil(KEY_PAGE_DOWN, [&] { return probe_.pixels(0, 0, 1280, 720) != before; });
        }
        ASSERT_TRUE(systemMenuShown());
        while (systemMenuSelection().value_or(-1) < line) {
            const int next = systemMenuSelection().value_or(-1) + 1;
            ASSERT_TRUE(holdUntil(KEY_S, [&] { return systemMenuSelection() == next; })) << next;
        }
        keyboard_.press(KEY_E);
    }
    // "Save" from the System Menu, then "Quit": the game ends with status 0.
    void saveAndQuit() {
        chooseInSystemMenu(1);
        ASSERT_TRUE(waitFor([&] { return heartsShown(); })) << "Save closes the menu";
        keyboard_.release(KEY_E);
        std::this_thread::sleep_for(300ms);
        chooseInSystemMenu(2);
        std::optional<ProgramRun> run;
        ASSERT_TRUE(waitFor([&] { return (run = game_->poll()).has_value(); }))
            << game_->standardErrorSoFar();
        keyboard_.release(KEY_E);
        EXPECT_EQ(run->status, 0) << run->standardError;
        game_.reset();
    }

    // The game started twice in `scene`, first from `saved` as the save file,
    // then from what it wrote, each time saving from the System Menu and
    // quitting: the two saves it wrote, read back (fewer after a failure).
    std::vector<SaveData> savesOfTwoStarts(const std::string& scene, const SaveData& saved) {
        const std::filesystem::path saveFile = cwd_.root() / "savefile.save";
        const std::vector<uint8_t> bytes = encodeSaveData(saved);
        std::ofstream(saveFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::vector<SaveData> written;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            launch({}, scene);
            if (!waitFor([&] { return heartsShown(); })) {
                ADD_FAILURE() << game_->standardErrorSoFar();
                break;
            }
            std::filesystem::remove(saveFile);
            saveAndQuit();
            Result<SaveData> read = readSaveFile(saveFile.string());
            if (HasFatalFailure() || !read) {
                ADD_FAILURE() << "the System Menu's Save wrote no readable file";
                break;
            }
            written.push_back(std::move(*read));
        }
        return written;
    }

    // Ends the game as a player closes its window: status 0, no error line.
    void closeCleanly() {
        probe_.requestClose();
        std::optional<ProgramRun> run;
        ASSERT_TRUE(waitFor([&] { return (run = game_->poll()).has_value(); }));
        EXPECT_EQ(run->status, 0) << run->standardError;
        EXPECT_EQ(withoutMissingSaveLines(run->standardError).find("error:"), std::string::npos)
            << run->standardError;
    }

    PrivateDisplay display_;
    XWindowProbe probe_;
    RealKeyboard keyboard_;
    TemporaryDirectory cwd_;
    std::optional<RunningProgram> game_;
};

TEST_F(DemoPlay, FromTheStartTheRoadWestLeadsIntoTheForestAndBack) {
    launch();
    ASSERT_TRUE(waitFor([&] { return scenery() == Scenery::village; }))
        << "the start shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    keepPicture("demo-village.png");

    ASSERT_TRUE(walkUntil(KEY_A, Scenery::forest, 600s))
        << "walking west still shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    keepPicture("demo-forest.png");

    ASSERT_TRUE(walkUntil(KEY_D, Scenery::village, 180s))
        << "walking back east still shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    closeCleanly();
}

TEST_F(DemoPlay, TheForestFromItsStartThroughTheShrinesBeamedGateIntoTheRuins) {
#if defined(__SANITIZE_ADDRESS__)
    // The beam needs E held for a stretch of game time; a game built with
    // the sanitizers draws a frame every few hundred milliseconds, so no
    // real-time hold is long enough there. The release build walks it.
    GTEST_SKIP() << "too slow a game for a real-time beam under the sanitizers";
#endif
    // The leg after the village's: the forest's east end, with the focus
    // lens of the shrine's pickup already owned (the prepared save of the
    // mini boss's arena holds it), since a walk that hops over everything
    // may hop over the pickup too.
    launch("miniboss-arena.save", "scenes/forest.scene.json");
    ASSERT_TRUE(waitFor([&] { return scenery() == Scenery::forest; })) << game_->standardErrorSoFar();
    ASSERT_TRUE(walkUntil(KEY_A, Scenery::shrine, 600s)) << "still " << nameOf(scenery());
    keepPicture("journey-shrine.png");

    // The gate bars the way: back east to the signal that stands before it,
    // and E beams it, which holds the gate open for a few seconds of game
    // time: E is let go as soon as the beam shows, and the walk west goes on
    // at once.
    int beams = 0;
    const bool inRuins = walkUntil(KEY_A, Scenery::ruins, 600s, [&] {
        // As far as the signal, which stops the player: however slowly the
        // game runs, the view has stood still over a few looks in a row.
        keyboard_.press(KEY_D);
        const auto giveUp = steady_clock::now() + 60s;
        int stillLooks = 0;
        while (steady_clock::now() < giveUp && stillLooks < 3) {
            stillLooks = viewStandsStill() ? stillLooks + 1 : 0;
        }
        keyboard_.release(KEY_D);
        keyboard_.press(KEY_E);
        const bool beamed = waitFor([&] { return beamShows(); }, 60s);
        keyboard_.release(KEY_E);
        if (beamed && beams++ == 0) {
            keepPicture("journey-shrine-beam.png");
        }
    });
    ASSERT_TRUE(inRuins) << "still " << nameOf(scenery()) << " after " << beams << " beams\n"
                         << game_->standardErrorSoFar();
    EXPECT_GE(beams, 1) << "the gate was met shut";
    keepPicture("journey-ruins.png");

    closeCleanly();
}

TEST_F(DemoPlay, TheMiniBossCaveFromItsPreparedSaveLeadsEastBackIntoTheDeepWoodsAndWestAgain) {
    launch("miniboss-arena.save", "scenes/miniboss-arena.scene.json");
    ASSERT_TRUE(waitFor([&] { return scenery() == Scenery::cave; }))
        << "the start shows " << nameOf(scenery()) << "\n"
        << game_->standardErrorSoFar();
    keepPicture("journey-cave.png");
    // The start is at the cave's east side, where the way from the woods comes in.
    ASSERT_TRUE(walkUntil(KEY_D, Scenery::woods, 300s)) << "still " << nameOf(scenery());
    keepPicture("journey-woods.png");
    // The woods' far end is their west end, where the road into the cave leaves.
    ASSERT_TRUE(walkUntil(KEY_A, Scenery::cave, 300s)) << "still " << nameOf(scenery());
    closeCleanly();
}

TEST_F(DemoPlay, TheForestBossClearingFromItsPreparedSaveBringsUpTheBossBarOnTheWayIn) {
    launch("forestboss-arena.save", "scenes/forestboss-arena.scene.json");
    ASSERT_TRUE(waitFor([&] { return probe_.countLitPixels(64, 64, 32, 32) > 0; }))
        << game_->standardErrorSoFar();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(test::bossBarShare(probe_), 0.01) << "no bar while the boss waits";
    keyboard_.press(KEY_D);
    const bool shown =
        waitFor([&] { return test::bossBarShare(probe_) > 0.9 || game_->poll().has_value(); }, 300s);
    keyboard_.release(KEY_D);
    ASSERT_TRUE(shown && test::bossBarShare(probe_) > 0.9) << game_->standardErrorSoFar();
    keepPicture("journey-boss-bar.png");
    closeCleanly();
}

// The forest's bridge: its toggle and the six blocks its relay drives.
struct Bridge {
    Uuid toggle;
    std::vector<Uuid> blocks;
};

template <class Payload> const Payload* payloadOf(const Scene& scene, const Uuid& id) {
    const auto found = std::ranges::find(scene.entities, id, &SceneEntity::id);
    return found == scene.entities.end() ? nullptr : std::get_if<Payload>(&found->type.payload);
}

Bridge forestBridge() {
    const auto forest = readSceneFile(std::string(ZVZ_DEMO_PROJECT_DIR) + "/scenes/forest.scene.json");
    Bridge bridge;
    if (!forest) {
        return bridge;
    }
    for (const SceneEntity& entity : forest->entities) {
        const auto* toggle = std::get_if<EntityToggle>(&entity.type.payload);
        const auto* relay =
            toggle ? payloadOf<EntitySignal>(*forest, toggle->activates.value.entityId) : nullptr;
        if (relay == nullptr) {
            continue;
        }
        bridge.toggle = entity.id;
        for (const auto& target : relay->activates.value.items) {
            if (payloadOf<EntityExtendingBlockZ>(*forest, target.value.entityId) != nullptr) {
                bridge.blocks.push_back(target.value.entityId);
            }
        }
    }
    return bridge;
}

TEST_F(DemoPlay, ASavedBridgeComesBackOutAfterSaveQuitAndANewStartAndTheNextSaveKeepsIt) {
    // Saved with the bridge's toggle on and its blocks out, as after beaming
    // the toggle; the lens too, as a player there has it.
    const Bridge bridge = forestBridge();
    ASSERT_EQ(bridge.blocks.size(), 6u);
    // Written as the version before wrote it: the relay between them is
    // worked out from the toggle's entry.
    SaveData saved;
    saved.version = quietVersion;
    saved.maxHealth = 3;
    saved.upgrades.hasFocusLens = true;
    saved.toggles.put(bridge.toggle, ToggleState::on);
    for (const Uuid& block : bridge.blocks) {
        saved.extendingBlocks.put(block, ExtendingBlockZState::extended);
    }
    const std::vector<SaveData> written = savesOfTwoStarts("scenes/forest.scene.json", saved);
    ASSERT_EQ(written.size(), 2u);
    for (const SaveData& save : written) {
        const ToggleState* toggle = save.toggles.find(bridge.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(*toggle, ToggleState::on);
        for (const Uuid& block : bridge.blocks) {
            const ExtendingBlockZState* state = save.extendingBlocks.find(block);
            ASSERT_NE(state, nullptr) << "the save holds the block: it was out when saved";
            EXPECT_EQ(*state, ExtendingBlockZState::extended);
        }
    }
}

// The shrine's gate: the door its timed toggle holds open.
std::optional<Uuid> shrineGate() {
    const auto forest = readSceneFile(std::string(ZVZ_DEMO_PROJECT_DIR) + "/scenes/forest.scene.json");
    if (!forest) {
        return std::nullopt;
    }
    for (const SceneEntity& entity : forest->entities) {
        if (const auto* timed = std::get_if<EntityTimedToggle>(&entity.type.payload)) {
            for (const auto& target : timed->activates.value.items) {
                if (payloadOf<EntityDoor>(*forest, target.value.entityId) != nullptr) {
                    return target.value.entityId;
                }
            }
        }
    }
    return std::nullopt;
}

TEST_F(DemoPlay, AShrineGateSavedInItsOpenWindowComesBackShutAfterSaveQuitAndANewStart) {
    // A save of the older kind, which recorded devices as they stood, taken
    // in the four seconds its timed toggle holds it open: the pulse counts
    // as over, so the gate stands shut and the next save drops it.
    const std::optional<Uuid> gate = shrineGate();
    ASSERT_TRUE(gate);
    SaveData saved;
    saved.version = standingVersion;
    saved.maxHealth = 3;
    saved.upgrades.hasFocusLens = true;
    saved.doors.put(*gate, DoorState::open);
    const std::vector<SaveData> written = savesOfTwoStarts("scenes/forest.scene.json", saved);
    ASSERT_EQ(written.size(), 2u);
    for (const SaveData& save : written) {
        EXPECT_FALSE(save.doors.contains(*gate)) << "the gate came back open";
        EXPECT_TRUE(save.upgrades.hasFocusLens);
    }
}

} // namespace
} // namespace zvz
