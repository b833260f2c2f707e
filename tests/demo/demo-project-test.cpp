// The generated demo project holds everything the game looks up, in the
// shapes its readers expect. The project file, the index and the asset
// descriptions are read with the game's own reader; here the animation sets,
// entity types, scene and level are also opened with a plain JSON parse and
// checked against the game's fixed ids and names, which this file lists on
// its own so that a slip in the generator's copy shows. The game's own scene,
// level, entity-type and animation readers take them in
// scene-files-test.cpp.
#include "assets/animation-sheets.hpp"
#include "assets/project.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <raylib.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zvz {
namespace {

namespace fs = std::filesystem;

// Path given to the build as a macro; every relative path below resolves against it.
const fs::path projectDirectory = ZVZ_DEMO_PROJECT_DIR;

// Reads the whole file and parses it as JSON.
rapidjson::Document readJson(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    // A parse error or a non-object root is reported as a test failure, but the document is still
    // returned.
    EXPECT_FALSE(document.HasParseError()) << file;
    EXPECT_TRUE(document.IsObject()) << file;
    return document;
}

std::string text(const rapidjson::Value& value) {
    // Copies by length, so the string holds exactly the JSON string's bytes.
    return {value.GetString(), value.GetStringLength()};
}

// Width and height from a PNG's header.
std::array<int, 2> pngSize(const fs::path& file) {
    // A PNG starts with an 8-byte signature and then the IHDR chunk, whose width and height are
    // big-endian 32-bit words at bytes 16 and 20. The 24 bytes read here cover both.
    std::ifstream input(file, std::ios::binary);
    // Zero-initialised, so a short or missing file gives a size of 0.
    std::array<unsigned char, 24> header{};
    input.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto word = [&](size_t at) {
        // Big-endian assembly: the bytes 00 00 01 40 give 0x140 = 320.
        return static_cast<int>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 |
                                header[at + 3]);
    };
    return {word(16), word(20)};
}

// The project as the game's start-up meets it: the index, id to path.
class DemoProject : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Read once for the whole suite. index_ maps each asset id to its path relative to the
        // project directory.
        const auto document = readJson(projectDirectory / "cache" / "index.json");
        for (const auto& entry : document.GetObject()) {
            // emplace keeps the first path if an id repeats.
            index_.emplace(text(entry.name), text(entry.value));
        }
    }

    static fs::path file(const std::string& relative) { return projectDirectory / relative; }

    // The index entries whose last path component is exactly `fileName`.
    static std::vector<std::string> idsNamed(const std::string& fileName) {
        // Only the file name is compared, so the same name in two folders counts twice. The
        // exactly-once tests rely on this to catch duplicates.
        std::vector<std::string> ids;
        for (const auto& [id, path] : index_) {
            if (fs::path(path).filename() == fileName) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    static bool indexed(const std::string& id) { return index_.contains(id); }
    // at throws for an unknown id.
    static const std::string& pathOf(const std::string& id) { return index_.at(id); }

    static inline std::map<std::string, std::string> index_;
};

TEST_F(DemoProject, TheGamesProjectReaderLoadsItWhole) {
    const std::string directory = projectDirectory.string();
    Project project;
    // Uses the game's own loader, with the cache directory inside the project, and compares the
    // per-kind asset counts and the entry scene with what start-up sees.
    const auto loaded = loadProjectAndIndex(project, directory, directory + "/cache");
    ASSERT_TRUE(loaded.has_value()) << fmt::format("{}", loaded.error());
    EXPECT_EQ(project.assetIndex.size(), index_.size());
    EXPECT_EQ(project.textures.size(), 44u); // the three named ones and one sheet per animation set
    EXPECT_EQ(project.sounds.size(), 18u);
    EXPECT_EQ(project.fonts.size(), 1u);
    EXPECT_EQ(project.music.size(), 0u);
    const auto entry = projectEntryScenePath(project);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->ends_with("scenes/village.scene.json")) << *entry;
}

TEST_F(DemoProject, EveryIndexEntryIsAFileAndEveryDescriptionCarriesItsOwnKey) {
    ASSERT_FALSE(index_.empty());
    // Each description kind names its file under its own key. A path with one of these suffixes
    // must hold an id equal to its index key and point to an existing file.
    const std::map<std::string, std::string> pathKeys = {{".texture.json", "textureFilePath"},
                                                         {".sound.json", "soundFilePath"},
                                                         {".font.json", "fontFilePath"}};
    for (const auto& [id, path] : index_) {
        // Every indexed path must exist, whatever its kind.
        ASSERT_TRUE(fs::is_regular_file(file(path))) << path;
        for (const auto& [suffix, key] : pathKeys) {
            if (path.ends_with(suffix)) {
                const auto description = readJson(file(path));
                EXPECT_EQ(text(description["id"]), id) << path;
                EXPECT_TRUE(fs::is_regular_file(file(text(description[key.c_str()])))) << path;
            }
        }
    }
}

TEST_F(DemoProject, TexturesAndFontTheGameNamesAreEachFoundExactlyOnce) {
    for (const char* name : {"health.png.texture.json", "items.png.texture.json",
                             "tileset-initial.png.texture.json", "Fatality.ttf.font.json"}) {
        // A count of 0 means the game cannot find the asset; 2 means it is ambiguous.
        EXPECT_EQ(idsNamed(name).size(), 1u) << name;
    }
}

TEST_F(DemoProject, EverySoundTheGamePlaysIsFoundExactlyOnce) {
    for (const char* name :
         {"klet-death.wav", "klet-spawn.wav", "klet-attack.wav", "hit-hurt.wav", "shield-block.wav",
          "Land.wav", "player-attack.wav", "player-hurt.wav", "player-death.wav", "LensBeam.wav",
          "Toggle.wav", "ToggleOff.wav", "OpenDoor.wav", "menu.wav", "select.wav", "cancel.wav",
          "elder-talk.wav", "quillkin-talk.wav"}) {
        // Sound descriptions are named after their sound file plus ".sound.json".
        EXPECT_EQ(idsNamed(std::string(name) + ".sound.json").size(), 1u) << name;
    }
}

struct AnimationSetCase {
    std::string set;
    std::string id;
    std::vector<std::string> names;
};

// The game's 41 sets, their fixed ids and every animation name they map.
const std::vector<AnimationSetCase> animationSets = [] {
    // Built from the game's animationSheets() table, so every set the game maps is covered with
    // its id and animation names.
    std::vector<AnimationSetCase> sets;
    for (const AnimationSheetInfo& sheet : animationSheets()) {
        sets.push_back(
            {std::string(sheet.name()), std::string(sheet.id), {sheet.names.begin(), sheet.names.end()}});
    }
    return sets;
}();

// One animation as the game plays it.
struct Played {
    // frames counts the frames; seconds sums frameDuration times each frame's durationScale.
    int frames = 0;
    double seconds = 0;
};

class AnimationSets : public DemoProject {
  protected:
    static rapidjson::Document set(const AnimationSetCase& fixed) {
        EXPECT_TRUE(indexed(fixed.id)) << fixed.set;
        // Reads the set through the index, as the game finds it by id.
        return readJson(file(pathOf(fixed.id)));
    }

    static std::map<std::string, Played> played(const char* setName) {
        const auto fixed =
            std::ranges::find_if(animationSets, [&](const auto& s) { return s.set == std::string(setName); });
        const auto document = set(*fixed);
        std::map<std::string, Played> byName;
        for (const auto& animation : document["animations"].GetArray()) {
            // Three frames at frameDuration 0.1 with scales 1, 1 and 2 give 3 frames and 0.4 s.
            Played entry{static_cast<int>(animation["frames"].Size()), 0.0};
            for (const auto& frame : animation["frames"].GetArray()) {
                entry.seconds += animation["frameDuration"].GetDouble() * frame["durationScale"].GetDouble();
            }
            byName.emplace(text(animation["name"]), entry);
        }
        return byName;
    }
};

TEST_F(AnimationSets, EachFixedIdNamesItsSetWhoseAnimationsAreExactlyTheGamesNamesWithFramesOnItsSheet) {
    // The expected count of sets; a change to the game's table must show up here.
    ASSERT_EQ(animationSets.size(), 41u);
    for (const auto& fixed : animationSets) {
        SCOPED_TRACE(fixed.set);
        const auto document = set(fixed);
        EXPECT_EQ(text(document["id"]), fixed.id);
        EXPECT_TRUE(document["version"].IsInt());
        // The set's texture id must be indexed and must be a texture description, whose PNG gives
        // the bounds that every frame is checked against.
        const std::string textureId = text(document["textureId"]);
        ASSERT_TRUE(indexed(textureId));
        ASSERT_TRUE(pathOf(textureId).ends_with(".texture.json"));
        const auto texture = readJson(file(pathOf(textureId)));
        const auto [width, height] = pngSize(file(text(texture["textureFilePath"])));

        std::vector<std::string> names;
        for (const auto& animation : document["animations"].GetArray()) {
            const std::string name = text(animation["name"]);
            names.push_back(name);
            EXPECT_GE(animation["frames"].Size(), 1u) << name;
            EXPECT_GT(animation["frameDuration"].GetDouble(), 0.0) << name;
            const auto& offset = animation["offset"];
            const auto& spacing = animation["spacing"];
            const auto& grid = animation["gridSize"];
            for (const auto& frame : animation["frames"].GetArray()) {
                const auto& cell = frame["gridPos"];
                ASSERT_EQ(frame["origin"].Size(), 2u);
                // A frame's left edge is the offset plus its column times the pitch, which is
                // gridSize plus spacing on both sides. With offset 0, grid 16 and spacing 1,
                // column 3 starts at 3 * 18 = 54, so the frame ends at 70 and must not pass the
                // sheet's width.
                const double left = offset[0].GetDouble() +
                                    cell[0].GetDouble() * (grid[0].GetDouble() + 2 * spacing[0].GetDouble());
                const double top = offset[1].GetDouble() +
                                   cell[1].GetDouble() * (grid[1].GetDouble() + 2 * spacing[1].GetDouble());
                EXPECT_GE(left, 0) << name;
                EXPECT_GE(top, 0) << name;
                EXPECT_LE(left + grid[0].GetDouble(), width) << name;
                EXPECT_LE(top + grid[1].GetDouble(), height) << name;
            }
        }
        // Every name once; none the game would log as unmapped.
        EXPECT_THAT(names, testing::UnorderedElementsAreArray(fixed.names));
    }
}

// Frames flow through a sheet in tight rows; however they are packed, no
// two cells (each a frame with its gutter) may share a pixel, or one frame
// would show part of another.
TEST_F(AnimationSets, NoTwoFramesOfASheetShareAPixel) {
    for (const auto& fixed : animationSets) {
        SCOPED_TRACE(fixed.set);
        const auto document = set(fixed);
        std::vector<Rectangle> cells;
        for (const auto& animation : document["animations"].GetArray()) {
            const auto& offset = animation["offset"];
            const auto& spacing = animation["spacing"];
            const auto& grid = animation["gridSize"];
            // Pitch: one frame plus its gutter on both sides.
            const float pitchX = grid[0].GetFloat() + 2 * spacing[0].GetFloat();
            const float pitchY = grid[1].GetFloat() + 2 * spacing[1].GetFloat();
            for (const auto& frame : animation["frames"].GetArray()) {
                const auto& cell = frame["gridPos"];
                // Each cell is the frame widened by spacing on every side, so it starts spacing
                // before the frame and is one pitch wide.
                cells.push_back({offset[0].GetFloat() + cell[0].GetFloat() * pitchX - spacing[0].GetFloat(),
                                 offset[1].GetFloat() + cell[1].GetFloat() * pitchY - spacing[1].GetFloat(),
                                 pitchX, pitchY});
            }
        }
        for (size_t a = 0; a < cells.size(); ++a) {
            for (size_t b = a + 1; b < cells.size(); ++b) {
                const Rectangle& p = cells[a];
                const Rectangle& q = cells[b];
                // Separated on at least one axis means no overlap. Edges that meet exactly count
                // as apart, so cells that only touch pass.
                const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                                   q.y + q.height <= p.y;
                EXPECT_TRUE(apart) << "cells " << a << " and " << b;
            }
        }
    }
}

TEST_F(AnimationSets, TimedAnimationsHaveTheFramesTheGameWaitsFor) {
    // The lens beam fires after the first ten frames of "Lens Activate"; the
    // explosive wall's effects fire at frame index 5; the combo window opens
    // at the last frame of the first swing.
    EXPECT_GE(played("pyssling").at("Lens Activate").frames, 11);
    EXPECT_GE(played("deviceExplosiveWall").at("activate").frames, 6);
    EXPECT_GE(played("pyssling").at("AttackV2_1").frames, 1);
}

TEST_F(AnimationSets, IconsAreTheFirstAnimationIdle) {
    for (const char* setName : {"smallGem", "blueberry", "raspberry", "healthPotion", "wizardKey"}) {
        const auto fixed =
            std::ranges::find_if(animationSets, [&](const auto& s) { return s.set == std::string(setName); });
        const auto document = set(*fixed);
        // Checks the first entry of the file's animations array, whatever order the game's name
        // list has.
        EXPECT_EQ(text(document["animations"][0]["name"]), "Idle") << setName;
    }
}

TEST_F(AnimationSets, ThePlayersLayersPlayInStep) {
    const auto player = played("pyssling");
    // Each group is a body animation followed by its layers. Every layer must match the body's
    // frame count and total time, or they drift apart. The three attack groups share the arm and
    // shield layers, so those must match all three bodies.
    const std::vector<std::vector<std::string>> groups = {
        {"IdleV2", "IdleV2 Arm", "IdleV2 Shield", "IdleV2 Weapon"},
        {"WalkV3", "WalkV3 Arm", "WalkV3 Shield", "WalkV3 Weapon"},
        {"Duck", "Duck Arm", "Duck Shield", "Duck Weapon"},
        {"AttackV2_1", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_1"},
        {"AttackV2_2", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_2"},
        {"Charge Attack Char", "AttackV2 Arm", "AttackV2 Shield", "Charge Attack"},
    };
    for (const auto& group : groups) {
        const Played& body = player.at(group[0]);
        for (size_t layer = 1; layer < group.size(); ++layer) {
            EXPECT_EQ(player.at(group[layer]).frames, body.frames) << group[layer];
            EXPECT_DOUBLE_EQ(player.at(group[layer]).seconds, body.seconds) << group[layer];
        }
    }
}

TEST_F(DemoProject, TheFourCharactersTheCustomKletAndTheCustomDoorHaveEntityTypes) {
    // Every entity type in the index is keyed by name with its hitbox size, and the result must
    // equal this map exactly, so a missing or extra type fails.
    const std::map<std::string, std::pair<double, double>> sizes = {
        {"elder", {16, 32}},  {"quillkin", {24, 32}}, {"crafter", {24, 32}},
        {"wizard", {24, 32}}, {"klet", {16, 16}},     {"doorHorizontal", {64, 32}}};
    std::map<std::string, std::pair<double, double>> found;
    for (const auto& [id, path] : index_) {
        if (path.ends_with(".entity-type.json")) {
            const auto type = readJson(file(path));
            // An id and a two-value hitboxOrigin are checked too, though only the name and size
            // are compared.
            ASSERT_TRUE(type["id"].IsString() && type["hitboxOrigin"].Size() == 2) << path;
            // A repeated name keeps only its first size.
            found.emplace(text(type["name"]),
                          std::pair{type["hitboxSize"][0].GetDouble(), type["hitboxSize"][1].GetDouble()});
        }
    }
    EXPECT_EQ(found, sizes);
}

// The solid and ladder positions of the tileset, as the game decides them.
bool solidTile(int column, int row) {
    // Rows and columns are positions on the tileset's grid; rows not listed have no solid tile.
    // For example, (3, 0) is solid and (3, 1) is not.
    switch (row) {
    case 0:
        return column <= 6;
    case 1:
        return column == 5 || column == 6;
    case 2:
        return column >= 5 && column <= 7;
    case 6:
        return column >= 4 && column <= 7;
    case 7:
        return column >= 2 && column <= 7;
    case 9:
    case 10:
        return column >= 14 && column <= 21;
    case 16:
    case 17:
        return column <= 11;
    case 20:
    case 21:
        return column <= 5;
    default:
        return false;
    }
}

bool ladderTile(int column, int row) {
    // Only column 0, rows 4 to 7.
    return column == 0 && row >= 4 && row <= 7;
}

TEST_F(DemoProject, TheEntrySceneStartsTheGameInTheVillage) {
    // Follows project.json's entryScene through the index to the village scene, whose own id must
    // be that same entry.
    const auto project = readJson(file("project.json"));
    const std::string entry = text(project["entryScene"]);
    ASSERT_TRUE(indexed(entry));
    EXPECT_EQ(pathOf(entry), "scenes/village.scene.json");
    const auto scene = readJson(file(pathOf(entry)));
    EXPECT_EQ(text(scene["id"]), entry);

    std::vector<std::string> kinds;
    std::vector<std::string> entrances;
    std::vector<std::string> characters;
    std::string tilemap;
    for (const auto& entity : scene["entities"].GetArray()) {
        // Each entity's type is an object with a single member; its key is the kind and its value
        // holds that kind's fields.
        ASSERT_EQ(entity["type"].MemberCount(), 1u);
        const auto& tag = *entity["type"].MemberBegin();
        const std::string kind = text(tag.name);
        kinds.push_back(kind);
        EXPECT_EQ(entity["position"].Size(), 2u);
        EXPECT_EQ(entity["scale"].Size(), 2u);
        // Only the first tilemap entity's map is checked.
        if (kind == "tilemap" && tilemap.empty()) {
            tilemap = text(tag.value["tilemapId"]);
        } else if (kind == "entrance") {
            entrances.push_back(text(tag.value["key"]));
        } else if (kind == "custom") {
            const std::string type = text(tag.value["entityTypeId"]);
            ASSERT_TRUE(indexed(type));
            // A custom entity's character name comes from its entity-type file, reached through
            // the index.
            characters.push_back(text(readJson(file(pathOf(type)))["name"]));
        }
    }
    EXPECT_THAT(entrances, testing::Contains("start"));
    EXPECT_THAT(characters, testing::UnorderedElementsAre("elder", "quillkin", "crafter"));
    for (const char* pickup : {"smallGem", "blueberry", "raspberry"}) {
        EXPECT_THAT(kinds, testing::Contains(pickup));
    }
    ASSERT_TRUE(indexed(tilemap));
    const auto level = readJson(file(pathOf(tilemap)));
    const auto& map = level["tilemap"];
    const int columns = map["grid"]["size"][0].GetInt();
    const int rows = map["grid"]["size"][1].GetInt();
    std::vector<std::string> layerNames;
    for (const auto& layer : map["layers"].GetArray()) {
        const std::string name = text(layer["name"]);
        layerNames.push_back(name);
        // Each layer's tiles are rows, then columns, and must cover at least the grid's size.
        ASSERT_GE(static_cast<int>(layer["tiles"].Size()), rows) << name;
        for (int row = 0; row < rows; ++row) {
            ASSERT_GE(static_cast<int>(layer["tiles"][row].Size()), columns) << name;
            for (int column = 0; column < columns; ++column) {
                const auto& source = layer["tiles"][row][column]["source"];
                // A null source is an empty cell.
                if (source.IsNull()) {
                    continue;
                }
                const std::string tileset = text(source["tileset"]);
                // Every tile must come from the initial tileset, the one solidTile and ladderTile
                // describe.
                ASSERT_TRUE(indexed(tileset) &&
                            pathOf(tileset).ends_with("/tileset-initial.png.texture.json"));
                const int c = source["gridPosition"][0].GetInt();
                const int r = source["gridPosition"][1].GetInt();
                // A source position must be solid exactly when it sits on the Ground layer, and a
                // ladder exactly when on Ladders. A solid tile on another layer, or a non-solid
                // one on Ground, fails.
                EXPECT_EQ(solidTile(c, r), name == "Ground") << name << " at " << column << ", " << row;
                EXPECT_EQ(ladderTile(c, r), name == "Ladders") << name << " at " << column << ", " << row;
            }
        }
    }
    EXPECT_THAT(layerNames, testing::Contains("Characters"));
}

} // namespace
} // namespace zvz
