// A start scene or start level that a user broke: the real game names what
// is wrong with its usual error lines and ends with status 1, before a
// player exists.
#include "integration/game-binary.hpp"
#include "support/test-project.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace zvz {
namespace {

using testing::HasSubstr;
using testing::Not;

// These are the start scene and start level held in the minimal project's files, relative to the
// project root. Each case replaces or deletes one of them.
constexpr std::string_view startScene = "scenes/start.scene.json";
constexpr std::string_view startLevel = "levels/start.level.json";

// One entity of the start scene, as the scene file writes it.
std::string tilemapEntity() {
    // Its tilemapId is minimalStartLevelId, so a scene holding this entity points at the start
    // level. Doubled braces are literal braces in fmt.
    return fmt::format(R"({{"id": "8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b", "type": {{"tilemap": )"
                       R"({{"tilemapId": "{}"}}}}, "position": [0, 0], "scale": [1, 1]}})",
                       minimalStartLevelId);
}

// Wraps a list of entity objects in a scene carrying minimalStartSceneId; an empty list gives a
// scene with no entities.
std::string sceneWith(std::string_view entities) {
    return fmt::format(R"({{"id": "{}", "version": 0, "entities": [{}]}})", minimalStartSceneId, entities);
}

// A level whose one layer holds `rows` (JSON rows of tiles) over a grid of `size`.
std::string levelWith(std::string_view size, std::string_view rows, std::string_view tileSize = "[16, 16]") {
    // Argument 0 is used twice, for the tilemap's grid and for the layer's grid, so the two always
    // match. Argument 1 fills the tiles list and argument 2 the tile size.
    return fmt::format(R"({{"version": 2, "tilemap": {{"grid": {{"size": {0}}}, "tileSize": {2}, )"
                       R"("layers": [{{"id": "7e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b", "name": "Characters", )"
                       R"("grid": {{"size": {0}}}, "tiles": [{1}]}}]}}}})",
                       size, rows, tileSize);
}

// A tile with no image source, used to fill rows.
constexpr std::string_view emptyTile = R"({"source": null, "isSolid": false})";

// A spawner inside a spawner, `depth` deep.
std::string nestedSpawners(int depth) {
    std::string spawner = R"({"spawner": {"spawns": []}})";
    // Each pass wraps the spawner in one more, so depth 2 gives {"spawner": {"spawns":
    // [{"spawner": {"spawns": []}}]}}.
    for (int i = 1; i < depth; ++i) {
        spawner = fmt::format(R"({{"spawner": {{"spawns": [{}]}}}})", spawner);
    }
    return fmt::format(R"({{"id": "6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7", "type": {}, "position": [0, 0], )"
                       R"("scale": [1, 1]}})",
                       spawner);
}

// "<scene>" and "<level>" in the expected lines stand for the start scene's
// and the start level's paths.
TEST(BrokenStartScene, IsNamedAndEndsTheStartUpWithStatus1) {
    struct Case {
        std::string_view what;
        std::string_view file;
        std::optional<std::string> bytes; // nothing: the file is missing
        std::string lines;                // the end of standard error
    };
    // The prefix of the last line when reading the scene file fails; each case appends the error
    // name.
    const std::string sceneFailed = "error: Could not load scene \"<scene>\": ";
    // A level that fails to parse adds this line before the final error name.
    const std::string levelUnread =
        "error: Could not load level \"<level>\": the file does not read as a level\n";
    // Where the parser stops, its offset matches the cut: 60 for the scene cut at 60 characters,
    // and 50 for the level cut at 50. The Input line shows up to 40 characters on either side of
    // that offset, clipped at the file's ends. A [2, 2] grid given one row of two tiles has no row
    // 1, since rows count from 0. An empty scene fails for lacking a tilemap rather than with the
    // scene-load prefix.
    const std::vector<Case> cases{
        {"scene file missing", startScene, std::nullopt, sceneFailed + "error.FileNotFound\n"},
        {"scene cut short", startScene, sceneWith(tilemapEntity()).substr(0, 60),
         "error: Error parsing json at 60: error.UnexpectedEndOfInput\n"
         "error: Input: f-4e8a-9b7c-1f2e3d4c5b6a\", \"version\": 0,\n" +
             sceneFailed + "error.UnexpectedEndOfInput\n"},
        {"scene entity of an unknown kind", startScene,
         sceneWith(R"({"id": "6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7", "type": {"dragon": {}}, )"
                   R"("position": [0, 0], "scale": [1, 1]})"),
         "error: Error parsing json at 138: error.UnknownField\n"
         "error: Input: 6e-8f70-8192a3b4c5d7\", \"type\": {\"dragon\": {}}, \"position\": [0, 0], \"scale\": "
         "[1, \n" +
             sceneFailed + "error.UnknownField\n"},
        {"scene nested past the limit", startScene, sceneWith(tilemapEntity() + "," + nestedSpawners(70)),
         "error: Error parsing json at 781: error.NestingTooDeep\n"
         "error: Input: \": [{\"spawner\": {\"spawns\": [{\"spawner\": {\"spawns\": [{\"spawner\": "
         "{\"spawns\": [{\"sp\n" +
             sceneFailed + "error.NestingTooDeep\n"},
        {"scene without a tilemap", startScene, sceneWith(""),
         "error: Could not find tilemap id from scene\n"},
        {"level cut short", startLevel, levelWith("[1, 1]", emptyTile).substr(0, 50),
         "error: Error parsing json at 50: error.UnexpectedEndOfInput\n"
         "error: Input: : 2, \"tilemap\": {\"grid\": {\"size\": [1, 1]\n" +
             levelUnread + "error: Could not load level: error.UnexpectedEndOfInput\n"},
        {"level rows short of the grid", startLevel,
         levelWith("[2, 2]", fmt::format("[{0}, {0}]", emptyTile)),
         "error: Could not load level \"<level>\": layer \"Characters\" has no row 1, which the level's "
         "grid [2, 2] calls for\n"
         "error: Could not load level: error.InvalidLevel\n"},
        {"level of negative size", startLevel, levelWith("[-1, 1]", fmt::format("[{}]", emptyTile)),
         "error: Could not load level \"<level>\": grid [-1, 1] is not a size of 1 to 16777216 tiles\n"
         "error: Could not load level: error.InvalidLevel\n"},
        {"level of huge tiles", startLevel,
         levelWith("[1, 1]", fmt::format("[{}]", emptyTile), "[50000, 50000]"),
         "error: Could not load level \"<level>\": layer \"Characters\" is 50000 x 50000 pixels, larger than "
         "the "
         "largest layer image of 67108864 pixels, 2147483648 a side\n"
         "error: Could not load level: error.InvalidLevel\n"},
        {"level of a huge size", startLevel, levelWith("[1e30, 1e30]", fmt::format("[{}]", emptyTile)),
         "error: Could not load level \"<level>\": grid [1e+30, 1e+30] is not a size of 1 to 16777216 tiles\n"
         "error: Could not load level: error.InvalidLevel\n"},
        {"level of a grid past every number", startLevel,
         levelWith("[1e999, 1]", fmt::format("[{}]", emptyTile)),
         "error: Error parsing json at 50: error.Overflow\n"
         "error: Input: : 2, \"tilemap\": {\"grid\": {\"size\": [1e999, 1]}, \"tileSize\": [16, 16], "
         "\"layers\": [\n" +
             levelUnread + "error: Could not load level: error.Overflow\n"},
        {"scene entity placed past every number", startScene,
         sceneWith(tilemapEntity() +
                   R"(, {"id": "6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7", "type": {"smallGem": {}}, )"
                   R"("position": [1e999, 0], "scale": [1, 1]})"),
         "error: Error parsing json at 326: error.Overflow\n"
         "error: Input: e\": {\"smallGem\": {}}, \"position\": [1e999, 0], \"scale\": [1, 1]}]}\n" +
             sceneFailed + "error.Overflow\n"},
    };
    // Each case writes a fresh copy of the minimal project into its own temporary directory, so no
    // case sees another's broken file.
    for (const Case& c : cases) {
        TemporaryDirectory cwd;
        const std::string root = (cwd.root() / "project").string();
        TestProject project = minimalProject();
        if (c.bytes) {
            project.files[std::string(c.file)] = *c.bytes;
        } else {
            // A missing file is made by dropping it from the project before it is written.
            project.files.erase(std::string(c.file));
        }
        project.write(root);
        // The game is pointed at the written project for both its project and its assets.
        const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", root, "--assets", root}));
        EXPECT_EQ(run.status, 1) << c.what;
        std::string lines = c.lines;
        // The paths are known only once the directory exists, so the placeholders are filled in
        // here. Each case names the scene at most once, so one replace is enough, while the loop
        // below handles any number of level placeholders.
        if (const size_t at = lines.find("<scene>"); at != std::string::npos) {
            lines.replace(at, 7, root + "/" + std::string(startScene));
        }
        for (size_t at = lines.find("<level>"); at != std::string::npos; at = lines.find("<level>", at)) {
            lines.replace(at, 7, root + "/" + std::string(startLevel));
        }
        // Only the end of standard error is fixed, so lines logged earlier in start-up do not
        // affect the check.
        EXPECT_THAT(run.standardError, testing::EndsWith(lines)) << c.what;
        // The start-up stops before a player is made or a frame is drawn.
        EXPECT_THAT(run.standardError, Not(HasSubstr("panic"))) << c.what;
    }
}

} // namespace
} // namespace zvz
