// The random player on the demo: a few thousand frames of random keys in
// every scene of the project's list, crossing exits, dying, saving and
// quitting as it comes. Afterwards nothing of a scene may outlive a change,
// no visit of a scene may hold more entities, bodies or textures than its
// first one (progress only takes things away: an upgrade collected, a wall
// blown open), and the only error lines are the save reader's for the save
// file a fresh game does not have yet. The hour-long run is
// bench/random-play.cpp.
#include "support/leak-check.hpp"
#include "support/log-tap.hpp"
#include "support/random-keys.hpp"
#include "support/random-play.hpp"
#include "support/real-keyboard-keys.hpp"
#include "support/temporary-directory.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return zvz::test::leakCheckInWindowOptions;
}
#endif

namespace zvz {
namespace {

class HiddenWindowAndAudio : public testing::Environment {
  public:
    void SetUp() override {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(480, 270, "random play");
        InitAudioDevice();
    }
    // The games of the tests have shut down: nothing they made may be left.
    void TearDown() override {
        CloseAudioDevice();
        EXPECT_FALSE(test::leaksFound()) << "LeakSanitizer's report is above";
        CloseWindow();
    }
};

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new HiddenWindowAndAudio);

constexpr uint64_t seed = 38;
constexpr uint64_t framesPerScene = 3000;
// Drawing is most of a frame's time under the software renderer; every
// fourth frame still draws every menu tab and dialogue the keys open.
constexpr uint32_t framesPerDrawing = 4;

TEST(RandomPlay, EveryDemoSceneLeavesNothingBehindAndGrowsNothingUnderRandomKeys) {
    TemporaryDirectory directory;
    std::vector<std::string> errors;
    std::vector<test::SceneEntry> entries;
    test::RandomPlayTally tally;
    size_t sceneCount = 0;
    {
        test::LogTap log(directory.path("random-play.log"));
        test::RandomPlay play(ZVZ_DEMO_PROJECT_DIR, directory.path("savefile.save"), seed);
        play.drawEvery(framesPerDrawing);
        sceneCount = play.scenePaths().size();
        ASSERT_GE(sceneCount, 3u) << "the demo's scenes are found in its asset index";
        for (const std::string& scene : play.scenePaths()) {
            play.visit(scene);
            play.play(framesPerScene / 2);
            play.strikeDown();
            play.play(framesPerScene / 2);
        }
        for (const std::string& line : log.take()) {
            if (test::unexpectedErrorLine(line)) {
                errors.push_back(line);
            }
        }
        entries = play.entries();
        tally = play.tally();
    }
    EXPECT_EQ(errors, std::vector<std::string>{});

    std::unordered_map<Uuid, test::SceneEntry> firstVisits;
    for (const test::SceneEntry& entry : entries) {
        const std::string where = fmt::format("{} entry at step {} into {}", test::entryKindName(entry.kind),
                                              entry.step, entry.scene.toString());
        EXPECT_EQ(entry.survivors, 0u) << where;
        const auto [first, isFirst] = firstVisits.try_emplace(entry.scene, entry);
        if (isFirst) {
            continue;
        }
        EXPECT_LE(entry.entities, first->second.entities) << where;
        EXPECT_LE(entry.bodies, first->second.bodies) << where;
        EXPECT_EQ(entry.textures, first->second.textures) << where;
        EXPECT_EQ(entry.sounds, first->second.sounds) << where;
    }
    // The keys took the player somewhere besides the visits, and it died.
    EXPECT_GT(tally.sceneChanges, sceneCount);
    EXPECT_GE(tally.deaths, 1u);
    RecordProperty("steps", static_cast<int>(tally.steps));
    RecordProperty("sceneChanges", static_cast<int>(tally.sceneChanges));
    RecordProperty("deaths", static_cast<int>(tally.deaths));
    RecordProperty("saves", static_cast<int>(tally.saves));
}

// The same seed plays the same keys, and every key it may press is one the
// real-key run can send through the X server.
TEST(RandomKeys, ASeedPlaysTheSameKeysAndEveryKeyIsOneTheXServerKnows) {
    test::RandomKeys first(7);
    test::RandomKeys second(7);
    for (int step = 0; step < 20000; ++step) {
        const bool inMenu = (step / 500) % 2 == 1;
        const std::vector<test::KeyChange> changes = first.step(inMenu);
        const std::vector<test::KeyChange> again = second.step(inMenu);
        ASSERT_EQ(changes.size(), again.size()) << "step " << step;
        for (size_t k = 0; k < changes.size(); ++k) {
            ASSERT_EQ(changes[k].key, again[k].key);
            ASSERT_EQ(changes[k].down, again[k].down);
            EXPECT_NE(keySymbolOfRaylibKey(changes[k].key), 0u) << "raylib key " << changes[k].key;
        }
    }
}

// The random player's keys go into raylib's own key state, where the game's
// input sampling reads them.
TEST(RandomKeys, AKeyEventOfTheRandomPlayerIsAKeyDownForRaylib) {
    test::applyKeyChanges({{KEY_D, true}});
    EXPECT_TRUE(IsKeyDown(KEY_D));
    test::applyKeyChanges({{KEY_D, false}});
    EXPECT_FALSE(IsKeyDown(KEY_D));
}

} // namespace
} // namespace zvz
