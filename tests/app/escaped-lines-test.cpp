// Every line that prints a value from a file, with a value that would
// forge the next line (a line break), overwrite its own (a carriage
// return), cut it (a NUL) and clear the terminal (an escape sequence); and
// every line that prints a value from outside the program: the working
// directory, an argument, a variable of the environment.
#include "app/configuration.hpp"
#include "app/library-log.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/entity-type.hpp"
#include "assets/game-font.hpp"
#include "assets/json-error-report.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"
#include "player/spawn-player.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/scene-file.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zvz {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view hostile = "a\nb\rc\0d\x1b[2Je"sv;
constexpr std::string_view escaped = R"(a\nb\rc\x00d\x1b[2Je)";
constexpr std::string_view entityTypeId = "0badc0de-0000-4000-8000-000000000001";

// A level of one layer named `name`, three tiles wide, with `tileSize`.
Tilemap levelOf(std::string_view name, Vector2 tileSize) {
    Tilemap tilemap;
    tilemap.grid.size = {3, 1};
    tilemap.tileSize = tileSize;
    TilemapLayer layer;
    layer.name = name;
    layer.grid.size = {3, 1};
    layer.tiles.assign(1, std::vector<Tile>(3));
    tilemap.layers.push_back(std::move(layer));
    return tilemap;
}

// Lines whose count of line breaks is the lines' own, with no other control
// byte and nothing past ASCII: every value here is escaped down to it, so a
// C1 control, a line separator or a direction control left raw shows too.
bool wholeLinesOnly(const std::string& text, size_t lines) {
    return std::ranges::count(text, '\n') == static_cast<std::ptrdiff_t>(lines) &&
           std::ranges::none_of(text, [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return (byte < 0x20 && c != '\n') || byte >= 0x7f;
           });
}

TEST(EscapedLines, AValueFromAFileNeverBreaksForgesOrDrivesALine) {
    struct Case {
        std::string_view line;
        std::function<void()> print;
        std::string error;       // "{0}" stands for the value escaped
        std::string output = {}; // standard output: the JSON report's caret
        std::string fatal = {};  // the fatal report's message, after the lines
        // The status the lines end the program with, standard output joined
        // to standard error, or 0: they do not.
        int status = 0;
    };
    // A texture whose file raylib finds empty, which it names in its warning.
    TemporaryDirectory textures;
    textures.write("\x1b[2J\x1b[31mred\rforged\nline.png", "");
    const std::string texturePath = textures.path("") + R"(\x1b[2J\x1b[31mred\rforged\nline.png)";
    const std::vector<Case> cases{
        {"a chest's lootType and its scene's path", [] { logUnknownChestLootType(hostile, hostile); },
         "error: Unknown chest lootType \"{0}\" in scene \"{0}\"\n"},
        {"a scene's path, and its JSON file's", [] { static_cast<void>(readSceneFile(hostile)); },
         "error: Could not load json file \"{0}\": error.BadPathName\n"
         "error: Could not load scene \"{0}\": error.BadPathName\n"},
        {"a level's path and its layer's name, past the driver's texture",
         [] {
             logLayerPastLargestTexture(hostile, hostile, {1200, 16}, 1199);
         },
         "error: Could not load level \"{0}\": layer \"{0}\" is 1200 x 16 pixels, larger than the graphics "
         "driver's largest texture of 1199 x 1199\n"},
        {"a level's path and its layer's name, past the largest layer image",
         [] {
             static_cast<void>(validateTilemap(levelOf(hostile, {33554432, 1}), hostile));
         },
         "error: Could not load level \"{0}\": layer \"{0}\" is 100663296 x 1 pixels, larger than the "
         "largest "
         "layer image of 67108864 pixels, 2147483648 a side\n"},
        {"a level's path, with a tileSize that is no size",
         [] {
             static_cast<void>(validateTilemap(levelOf("Back", {0, 16}), hostile));
         },
         "error: Could not load level \"{0}\": tileSize [0, 16] is not a positive size\n"},
        {"a level's path and its layer's name, with a tile outside its tileset",
         [] { logTileOutsideTileset(hostile, hostile); },
         "error: Could not load level \"{0}\": layer \"{0}\" has a tile outside its tileset\n"},
        {"a level's path, with a file that does not read", [] { logLevelDoesNotRead(hostile); },
         "error: Could not load level \"{0}\": the file does not read as a level\n"},
        {"a level's path, with a grid that is no size",
         [] {
             Tilemap tilemap = levelOf("Back", {16, 16});
             tilemap.grid.size = {-1, 1};
             static_cast<void>(validateTilemap(tilemap, hostile));
         },
         "error: Could not load level \"{0}\": grid [-1, 1] is not a size of 1 to 16777216 tiles\n"},
        {"a level's path and its layer's name, with a layer grid that is no size",
         [] {
             Tilemap tilemap = levelOf(hostile, {16, 16});
             tilemap.layers[0].grid.size = {1, -1};
             static_cast<void>(validateTilemap(tilemap, hostile));
         },
         "error: Could not load level \"{0}\": layer \"{0}\" has grid [1, -1], which is not a size in "
         "tiles\n"},
        {"a level's path and its layer's name, with rows short of the grid",
         [] {
             Tilemap tilemap = levelOf(hostile, {16, 16});
             tilemap.layers[0].tiles.clear();
             static_cast<void>(validateTilemap(tilemap, hostile));
         },
         "error: Could not load level \"{0}\": layer \"{0}\" has no row 0, which the level's grid "
         "[3, 1] calls for\n"},
        {"a level's path and its layer's name, with a tile of an unknown tileset",
         [] { logTileOfUnknownTileset(hostile, hostile, Uuid::parse(entityTypeId).value()); },
         fmt::format(
             "error: Could not load level \"{{0}}\": layer \"{{0}}\" has a tile of tileset {}, which is "
             "not a loaded texture\n",
             entityTypeId)},
        {"a texture's path", [] { logMediaLoadFailed("texture with raylib", hostile, Error::LoadTexture); },
         "error: Could not load texture with raylib \"{0}\": error.LoadTexture\n"},
        // The graphics library's own line, as the game's start-up sets its
        // log, before the game's line of the same texture.
        {"a texture's path, in the graphics library's line",
         [&] {
             routeLibraryLog();
             Registry registry;
             registry.setContext(Project{});
             registry.context<Project>().textures.getOrPut(Uuid::parse(entityTypeId).value()) =
                 textures.path("\x1b[2J\x1b[31mred\rforged\nline.png");
             loadTextures(registry);
         },
         fmt::format("warning: FILEIO: [{0}] Failed to read file\n"
                     "error: Could not load texture with raylib \"{0}\": error.LoadTexture\n",
                     texturePath),
         "", "", 1},
        {"a sound's path", [] { logMediaLoadFailed("sound file", hostile, Error::LoadSound); },
         "error: Could not load sound file \"{0}\": error.LoadSound\n"},
        {"a font's path", [] { logFontLoadFailed(hostile); },
         "error: Could not load font \"{0}\": error.LoadFont\n"},
        {"an entity type file's path",
         [] {
             logInvalidHitboxSize({0, 0}, hostile);
         },
         "error: Invalid hitboxSize [0, 0] in entity type file \"{0}\"\n"},
        {"an entity type's name", [] { logEntityTypeTagNotFound(hostile); },
         "warning: Did not find entity type tag for {0}\n"},
        {"a device's animation name", [] { logAnimationNotFound(hostile); },
         "error: Could not find animation \"{0}\"\n"},
        {"an animation's name", [] { logUnmappedAnimation(hostile); },
         "error: Could not map animation {0}, no corresponding enum field\n"},
        {"an exit's entranceKey", [] { logEntranceNotFoundByKey(hostile); },
         "error: Could not find entrance with key \"{0}\"\n"},
        {"an id's text", [] { logUuidParseFailed(hostile, Error::InvalidCharacter); },
         "error: Could not deserialize UUID \"{0}\": error.InvalidCharacter\n"},
        {"the entry scene's path", [] { logEntryScene(hostile); }, "info: ENTRYSCENE: {0}\n"},
        // The window stops at the line break; the caret stands under the
        // cursor's byte, the escape sequence's ESC, in the escaped window.
        {"the JSON report's window",
         [] {
             const std::string input = fmt::format("[1, \"{}\"]", hostile);
             reportJsonError(input, input.find('\x1b'), Error::UnexpectedToken);
         },
         "error: Error parsing json at 12: error.UnexpectedToken\n"
         "error: Input: b\\rc\\x00d\\x1b[2Je\"]\n",
         std::string(14 + 9, ' ') + "^\n"},
        // The project directory in the fatal report of an entity type that
        // does not read, after the file's own line.
        {"the project directory",
         [] {
             Registry registry;
             registry.setContext(Project{});
             registry.setContext(EntityTypeRegistry{});
             registry.context<Project>().assetIndex.getOrPut(Uuid::parse(entityTypeId).value()) =
                 fmt::format("{}.entity-type.json", hostile);
             loadEntityTypes(registry, hostile);
         },
         "error: Could not load json file \"{0}.entity-type.json\": error.BadPathName\n", "",
         "Error reading project directory {0}: error.BadPathName"},
    };
    for (const Case& c : cases) {
        const std::string expected = fmt::format(fmt::runtime(c.error), escaped);
        if (c.status != 0) {
            EXPECT_EXIT(
                {
                    dup2(STDERR_FILENO, STDOUT_FILENO);
                    c.print();
                },
                testing::ExitedWithCode(c.status),
                testing::AllOf(testing::Eq(expected), testing::Truly([&](const std::string& text) {
                                   return wholeLinesOnly(text, std::ranges::count(expected, '\n'));
                               })))
                << c.line;
            continue;
        }
        if (!c.fatal.empty()) {
            EXPECT_EXIT(c.print(), testing::ExitedWithCode(3),
                        testing::AllOf(testing::StartsWith(expected + "thread "),
                                       testing::HasSubstr(
                                           " panic: " + fmt::format(fmt::runtime(c.fatal), escaped) + "\n"),
                                       testing::Truly([](const std::string& text) {
                                           return wholeLinesOnly(text, std::ranges::count(text, '\n'));
                                       })))
                << c.line;
            continue;
        }
        const test::CapturedOutput printed = test::capturedOutput(c.print);
        EXPECT_EQ(printed.standardError, expected) << c.line;
        EXPECT_TRUE(wholeLinesOnly(printed.standardError, std::ranges::count(expected, '\n'))) << c.line;
        EXPECT_EQ(printed.standardOutput, c.output) << c.line;
    }
}

// A name a folder can have and an argument or a variable can hold: it
// clears the terminal, goes back to the line's start, forges a line, starts
// a control sequence with a lone C1 byte, breaks the line as a separator and
// turns the text after it round.
constexpr std::string_view outside = "a\x1b[2Jb\rc\nd\x9b"
                                     "e\xe2\x80\xa8"
                                     "f\xe2\x80\xae"
                                     "g";
constexpr std::string_view outsideEscaped = R"(a\x1b[2Jb\rc\nd\x9be\xe2\x80\xa8f\xe2\x80\xaeg)";

// The working directory moved to `path` until the object goes.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& path)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

TEST(EscapedLines, AValueFromOutsideTheProgramNeverBreaksForgesOrDrivesALine) {
    // The game started in a folder of that name, with no save in it yet, and
    // a folder where the save's temporary file would be made.
    TemporaryDirectory directory;
    directory.write(fmt::format("{}/savefile.save.tmp/kept", outside), "");
    const std::string root = std::filesystem::canonical(directory.root()).string();
    struct Case {
        std::string_view line;
        std::function<void()> print;
        std::string error; // "{0}" stands for the value escaped, "{1}" for the folder it is in
    };
    const std::vector<Case> cases{
        {"the save path, with no save yet",
         [] { static_cast<void>(readSaveFile(unwrap(resolveSavePath()))); },
         "error: Could not load save file \"{1}/{0}\\savefile.save\": error.FileNotFound\n"},
        {"the save path, where the save cannot be made",
         [] {
             DiskFileSystem files;
             static_cast<void>(writeSaveFile(SaveData{}, files, unwrap(resolveSavePath())));
         },
         "error: Could not create save file \"{1}/{0}\\savefile.save.tmp\": error.IsDir\n"},
        {"the save path, where the save is refused and kept beside it",
         [] {
             const std::string savePath = unwrap(resolveSavePath());
             std::ofstream(std::filesystem::path(fileSystemPath(savePath)), std::ios::binary) << '\x04';
             Registry registry;
             SaveRecords saves;
             loadSaveFile(registry, saves, savePath, 0.0);
             std::filesystem::remove(fileSystemPath(savePath));
         },
         "error: Save file version 4 is not one this game knows\n"
         "error: Could not load savefile: error.InvalidVersion\n"
         "error: Save file \"{1}/{0}\\savefile.save\" could not be read (error.InvalidVersion): it is kept "
         "as "
         "\"{1}/{0}\\savefile.save.refused\", and a new game begins\n"},
        {"a save path that is not absolute, to load", [] { static_cast<void>(readSaveFile(outside)); },
         "error: Could not load save file \"{0}\": Path is not absolute\n"},
        {"a save path that is not absolute, to save",
         [] {
             DiskFileSystem files;
             static_cast<void>(writeSaveFile(SaveData{}, files, outside));
         },
         "error: Could not create save file \"{0}\": Path is not absolute\n"},
        {"an argument",
         [] {
             parseStartOptions(std::vector<std::string>{"game", std::string(outside)});
         },
         "info: 0: game\ninfo: 1: {0}\n"},
        {"a variable's start scene",
         [] {
             Configuration configuration;
             configuration.environment = Environment({{"QM_OVERRIDE_SCENE", std::string(outside)}});
             logEntryScene(entryScenePath("/project", chooseStartScene(configuration, std::nullopt).value()));
         },
         "info: ENTRYSCENE: /project\\{0}\n"},
    };
    const WorkingDirectory inside(directory.root() / outside);
    for (const Case& c : cases) {
        const std::string expected = fmt::format(fmt::runtime(c.error), outsideEscaped, root);
        const std::string printed = test::capturedLog(c.print);
        EXPECT_EQ(printed, expected) << c.line;
        EXPECT_TRUE(wholeLinesOnly(printed, std::ranges::count(expected, '\n'))) << c.line;
    }
}

} // namespace
} // namespace zvz
