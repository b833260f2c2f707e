/*
 * Tests reading, checking and loading level files, building each level's JSON text with the small
 * helpers below and reading it either directly or through the scene loader. readLevelText parses a
 * document and then runs validateTilemap, so one error code can come from either stage. The
 * parameter tables list broken levels with their codes, and layer sizes with their fit against the
 * largest texture. The LevelLoading fixture first loads a scene file and then a level whose path
 * sits in the project's asset index. Its death tests match each failure's exact standard-error
 * lines and exit status 1.
 */
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "physics/physics-world.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

// Used as the scene id, every entity id, every layer id and the asset-index key of the level, so
// the scene's tilemap entity finds the indexed file.
constexpr std::string_view levelId = "00000000-0000-4000-8000-0000000000bb";
// Every tile source names this tileset. No texture with this id is ever registered, so
// checkLevelTiles refuses any tile that uses it.
constexpr std::string_view tilesetId = "00000000-0000-4000-8000-0000000000cc";
// What the software driver the tests run on makes at most; a level's own
// checks come first there.
constexpr int largestTextureSide = 16384;

// Both arguments go into the JSON unquoted, so callers pass JSON text. For example, tile("null",
// "1") gives {"source": null, "isSolid": 1}.
std::string tile(std::string_view source = "null", std::string_view isSolid = "false") {
    return fmt::format(R"({{"source": {}, "isSolid": {}}})", source, isSolid);
}

// For example, source(3, 0) gives a source with gridPosition [3, 0] in the shared tileset.
std::string source(float column, float row) {
    return fmt::format(R"({{"tileset": "{}", "gridPosition": [{}, {}]}})", tilesetId, column, row);
}

// `rows` rows of `columns` empty tiles.
std::string rows(int columns, int rowCount) {
    // Every row is a copy of the same text. For example, rows(2, 3) gives three rows of two empty
    // tiles.
    std::vector<std::string> row(static_cast<size_t>(columns), tile());
    std::vector<std::string> all(static_cast<size_t>(rowCount), fmt::format("[{}]", fmt::join(row, ", ")));
    return fmt::format("[{}]", fmt::join(all, ", "));
}

// The grid and tiles go in as raw JSON. The name goes between quotes without escaping, so a name
// that holds JSON escapes reaches the reader as written.
std::string layer(std::string_view name, std::string_view grid, std::string_view tiles) {
    return fmt::format(R"({{"id": "{}", "name": "{}", "grid": {{"size": {}}}, "tiles": {}}})", levelId, name,
                       grid, tiles);
}

// An empty layers argument gives "layers": [], a level with no layers. tileSize is raw JSON, so
// broken sizes such as "[16]" or "\"16\"" can be passed.
std::string level(std::string_view grid, std::string_view layers, std::string_view tileSize = "[16, 16]") {
    return fmt::format(
        R"({{"version": 2, "tilemap": {{"grid": {{"size": {}}}, "tileSize": {}, "layers": [{}]}}}})", grid,
        tileSize, layers);
}

// A parse failure is returned as it is. A parsed tilemap that fails validation is replaced by the
// validation error.
Result<Tilemap> readLevelText(std::string_view text) {
    Result<Tilemap> tilemap = readJsonText(text, readLevelDocument);
    if (tilemap) {
        if (Result<void> valid = validateTilemap(*tilemap); !valid) {
            return std::unexpected(valid.error());
        }
    }
    return tilemap;
}

// The first layer's second row holds four tiles on a three-wide grid, and "Characters" has a [1,
// 1] grid over 3 x 2 tiles. Both read, because only rows that fall short are refused.
TEST(LevelFile, ReadsLayersTilesAndSources) {
    const std::string text =
        level("[3, 2]", layer("Back", "[3, 2]",
                              fmt::format("[[{}, {}, {}], [{}, {}, {}, {}]]", tile(source(3, 0), "false"),
                                          tile(), tile(), tile(), tile(), tile(), tile())) +
                            ", " + layer("Characters", "[1, 1]", rows(3, 2)));
    const Result<Tilemap> tilemap = readLevelText(text);
    ASSERT_TRUE(tilemap.has_value()) << errorName(tilemap.error());
    EXPECT_EQ(tilemap->grid.size.x, 3.0f);
    EXPECT_EQ(tilemap->tileSize.x, 16.0f);
    ASSERT_EQ(tilemap->layers.size(), 2u);
    const Tile& first = tilemap->layers[0].tiles[0][0];
    ASSERT_TRUE(first.source.has_value());
    EXPECT_EQ(first.source->gridPosition.x, 3.0f);
    EXPECT_EQ(first.source->tileset, *Uuid::parse(tilesetId));
    EXPECT_FALSE(tilemap->layers[0].tiles[0][1].source.has_value());
    // The extra fourth tile is kept rather than cut to the grid's width.
    EXPECT_EQ(tilemap->layers[0].tiles[1].size(), 4u);
    EXPECT_EQ(tilemap->layers[1].name, "Characters");
}

// The name becomes the test's name through the lambda at the end of the table.
struct BrokenLevel {
    std::string name;
    std::string text;
    Error error;
};

class BrokenLevels : public testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevels, FailWithTheirError) {
    const Result<Tilemap> tilemap = readLevelText(GetParam().text);
    ASSERT_FALSE(tilemap.has_value());
    EXPECT_EQ(tilemap.error(), GetParam().error);
}

// Worked limits: [4097, 4096] is 16781312 cells, over 2^24 = 16777216, and [3, 299999999] is far
// over too. 1e39 is past the largest float, so it gives Overflow rather than InvalidLevel. A 1 x 1
// grid of [16384, 4097] tiles is 67125248 pixels, over 2^26 = 67108864, while [50000, 50000] is
// 2.5e9. Codes from the JSON reader are MissingField, UnexpectedToken and Overflow; the rest come
// from validateTilemap.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenLevels,
    testing::Values(
        BrokenLevel{"TileWithoutSource", level("[1, 1]", layer("a", "[1, 1]", R"([[{"isSolid": true}]])")),
                    Error::MissingField},
        BrokenLevel{"IsSolidAsNumber", level("[1, 1]", layer("a", "[1, 1]", "[[" + tile("null", "1") + "]]")),
                    Error::UnexpectedToken},
        BrokenLevel{"ThreeNumberTileSize", level("[1, 1]", "", "[16, 16, 0]"), Error::UnexpectedToken},
        BrokenLevel{"OneNumberGrid", level("[40]", ""), Error::UnexpectedToken},
        BrokenLevel{"NoTilemap", R"({"layers": []})", Error::MissingField},
        BrokenLevel{"TooFewRows", level("[2, 3]", layer("a", "[2, 3]", rows(2, 2))), Error::InvalidLevel},
        BrokenLevel{
            "TooFewTilesInARow",
            level("[2, 2]", layer("a", "[1, 1]", "[[" + tile() + "], [" + tile() + ", " + tile() + "]]")),
            Error::InvalidLevel},
        BrokenLevel{"LayerGridBeyondItsTiles", level("[1, 1]", layer("a", "[5, 5]", rows(1, 1))),
                    Error::InvalidLevel},
        BrokenLevel{"NegativeGrid", level("[-1, 2]", ""), Error::InvalidLevel},
        BrokenLevel{"SlightlyNegativeLayerGrid", level("[1, 1]", layer("a", "[-0.5, 1]", rows(1, 1))),
                    Error::InvalidLevel},
        BrokenLevel{"HugeGrid", level("[1e30, 1e30]", ""), Error::InvalidLevel},
        // Nothing to cover: only the cell count keeps the solid-tile grid small.
        BrokenLevel{"HugeGridWithoutLayers", level("[3, 299999999]", ""), Error::InvalidLevel},
        BrokenLevel{"GridOfMoreThan2To24TilesWithoutLayers", level("[4097, 4096]", ""), Error::InvalidLevel},
        BrokenLevel{"InfiniteGrid", level("[1e39, 1]", ""), Error::Overflow},
        BrokenLevel{"EmptyGrid", level("[0, 0]", ""), Error::InvalidLevel},
        BrokenLevel{"NegativeTileSize", level("[1, 1]", "", "[-16, 16]"), Error::InvalidLevel},
        BrokenLevel{"HugeTiles", level("[1, 1]", layer("a", "[1, 1]", rows(1, 1)), "[50000, 50000]"),
                    Error::InvalidLevel},
        BrokenLevel{"LayerImageOfMoreThan2To26Pixels",
                    level("[1, 1]", layer("a", "[1, 1]", rows(1, 1)), "[16384, 4097]"), Error::InvalidLevel},
        BrokenLevel{"HugeLayerImage", level("[1, 1]", layer("a", "[1, 1]", rows(1, 1)), "[3e9, 16]"),
                    Error::InvalidLevel}),
    [](const testing::TestParamInfo<BrokenLevel>& param) { return param.param.name; });

TEST(LevelFile, RowsOfChangingLengthsAreReadWholeAndKeptAtTheirSize) {
    // Each row is read into room for as many tiles as the row before it.
    const std::vector<size_t> lengths{3, 3, 5, 0, 2, 2, 7, 1};
    std::vector<std::string> rowTexts;
    for (size_t y = 0; y < lengths.size(); ++y) {
        std::vector<std::string> tiles;
        for (size_t x = 0; x < lengths[y]; ++x) {
            // Each tile's source records its own column and row, and solidity alternates with x +
            // y. For example, tile (1, 2) has gridPosition [1, 2] and isSolid false.
            tiles.push_back(tile(source(static_cast<float>(x), static_cast<float>(y)),
                                 (x + y) % 2 == 0 ? "true" : "false"));
        }
        rowTexts.push_back(fmt::format("[{}]", fmt::join(tiles, ", ")));
    }
    const std::string text = fmt::format("[{}]", fmt::join(rowTexts, ", "));
    JsonTextSource textSource(text);
    JsonReader reader(textSource);
    // Tile::parseRows is called straight on a reader positioned at the array of rows, without any
    // level around it.
    const Result<std::vector<std::vector<Tile>>> rows = Tile::parseRows(reader);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), lengths.size());
    for (size_t y = 0; y < lengths.size(); ++y) {
        const std::vector<Tile>& row = (*rows)[y];
        ASSERT_EQ(row.size(), lengths[y]) << y;
        // Capacity equal to size shows that no room carries over between rows. Row 3 reads zero
        // tiles right after a row of five, and row 6 reads seven after a row of two.
        EXPECT_EQ(row.capacity(), row.size()) << y;
        for (size_t x = 0; x < row.size(); ++x) {
            ASSERT_TRUE(row[x].source.has_value());
            EXPECT_EQ(row[x].source->gridPosition.x, static_cast<float>(x));
            EXPECT_EQ(row[x].source->gridPosition.y, static_cast<float>(y));
            EXPECT_EQ(row[x].isSolid, (x + y) % 2 == 0);
        }
    }
}

// The limits themselves still pass: 4096 x 4096 is exactly 16777216 cells, and 16384 x 4096 is
// exactly 67108864 pixels. One more row or tile row fails, as shown in the table above.
TEST(LevelFile, ALevelOf2To24TilesAndALayerImageOf2To26PixelsAreStillRead) {
    EXPECT_TRUE(readLevelText(level("[4096, 4096]", "")).has_value());
    EXPECT_TRUE(
        readLevelText(level("[1, 1]", layer("a", "[1, 1]", rows(1, 1)), "[16384, 4096]")).has_value());
}

// Expected extent in doubles, and whether fitsInTexture accepts it against sides of
// largestTextureSide.
struct LayerAgainstTexture {
    std::string name;
    Vector2 tileSize;
    Vector2 grid;
    double width;
    double height;
    bool fits;
};

class LayersAgainstTheLargestTexture : public testing::TestWithParam<LayerAgainstTexture> {};

// Worked out in doubles from the bake's own truncated products, so that
// no tile size, however large, wraps the size round into one that fits.
TEST_P(LayersAgainstTheLargestTexture, FitWithinItsSidesAndNoFurther) {
    const LayerAgainstTexture& layer = GetParam();
    const LayerImageExtent extent = layerImageExtent(layer.tileSize, TilemapGrid{layer.grid});
    EXPECT_EQ(extent.width, layer.width);
    EXPECT_EQ(extent.height, layer.height);
    EXPECT_EQ(fitsInTexture(extent, largestTextureSide), layer.fits);
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// Worked rows: 16.5 x 993 is 16384.5, and truncation brings it to 16384, which fits. 16 x 1025 is
// 16400, one tile past the limit. A 33554432-pixel tile is far past 16384 on its own. 3e38 x 10 is
// expected to come out as infinity, and that still does not fit.
INSTANTIATE_TEST_SUITE_P(
    Table, LayersAgainstTheLargestTexture,
    testing::Values(LayerAgainstTexture{"Fits", {16, 16}, {40, 20}, 640, 320, true},
                    LayerAgainstTexture{"AtTheLimit", {16, 16}, {1024, 1024}, 16384, 16384, true},
                    LayerAgainstTexture{"TruncatedToTheLimit", {16.5f, 16}, {993, 1}, 16384, 16, true},
                    LayerAgainstTexture{"EmptyLayer", {16, 16}, {0, 0}, 0, 0, true},
                    LayerAgainstTexture{"OnePixelOverInWidth", {1, 16}, {16385, 1}, 16385, 16, false},
                    LayerAgainstTexture{"OnePixelOverInHeight", {16, 1}, {1, 16385}, 16, 16385, false},
                    LayerAgainstTexture{"OneTileOverInWidth", {16, 16}, {1025, 1}, 16400, 16, false},
                    LayerAgainstTexture{"HugeTileSize", {33554432, 1}, {1, 1}, 33554432, 1, false},
                    LayerAgainstTexture{"PastEveryInteger", {3e38f, 1}, {10, 1}, infinity, 1, false}),
    [](const testing::TestParamInfo<LayerAgainstTexture>& param) { return param.param.name; });

// Each test gets a fresh registry with an empty Project, into which indexLevel puts paths, and a
// physics world whose level bounds the loader sets.
class LevelLoading : public testing::Test {
  protected:
    LevelLoading() {
        registry.setContext(Project{});
        PhysicsWorld::create(registry, {0, 0});
    }

    // The scene is written to disk and loaded into the registry, so the loader reads the entities
    // from the registry rather than from the text.
    void writeScene(std::string_view entities) {
        directory.write("scene.json",
                        fmt::format(R"({{"id": "{}", "version": 0, "entities": [{}]}})", levelId, entities));
        loadSceneFile(registry, directory.path("scene.json"));
    }

    // The stored path has its slashes turned into backslashes. The messages expected below still
    // match it as ".../levels/a.level.json".
    void indexLevel(std::string_view text) {
        directory.write("levels/a.level.json", text);
        std::string path = directory.path("levels/a.level.json");
        std::ranges::replace(path, '/', '\\');
        registry.context<Project>().assetIndex.getOrPut(*Uuid::parse(levelId)) = path;
    }

    // Only the entity's tilemapId varies, so tests can point entities at levels that were never
    // indexed.
    static std::string tilemapEntity(std::string_view id) {
        return fmt::format(
            R"({{"id": "{}", "type": {{"tilemap": {{"tilemapId": "{}"}}}}, "position": [0, 0], "scale": [1, 1]}})",
            levelId, id);
    }

    TemporaryDirectory directory;
    Registry registry;
};

// The second entity points at an id with no indexed file, yet loading succeeds, so only the first
// tilemap entity is used. Of the names characters, Characters and Characters, the index is 2: the
// match is case-sensitive and the first exact match wins.
TEST_F(LevelLoading, TheFirstTilemapEntitysLevelSetsSizeLayerAndBounds) {
    writeScene(tilemapEntity(levelId) + ", " + tilemapEntity("00000000-0000-4000-8000-000000000999"));
    indexLevel(level("[40, 20]", layer("Back", "[1, 1]", rows(40, 20)) + ", " +
                                       layer("characters", "[1, 1]", rows(40, 20)) + ", " +
                                       layer("Characters", "[1, 1]", rows(40, 20)) + ", " +
                                       layer("Characters", "[1, 1]", rows(40, 20))));
    loadLevelOfScene(registry, [] { return largestTextureSide; });
    const Level& loaded = registry.context<Level>();
    EXPECT_EQ(loaded.charactersLayer, 2u);
    // 40 tiles x 16 pixels = 640 and 20 x 16 = 320. The bounds centre on the origin, so min.x is
    // -320 and max.y is 160.
    EXPECT_EQ(loaded.size.x, 640.0f);
    EXPECT_EQ(loaded.size.y, 320.0f);
    const PhysicsWorld& world = registry.context<PhysicsWorld>();
    EXPECT_TRUE(world.levelBoundsValid);
    EXPECT_EQ(world.levelBounds.min.x, -320.0f);
    EXPECT_EQ(world.levelBounds.max.y, 160.0f);
}

TEST_F(LevelLoading, WithoutACharactersLayerTheLayerCountIsReturned) {
    writeScene(tilemapEntity(levelId));
    indexLevel(level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1))));
    // loadLevel reads the level named by an existing Level context, so one is set by hand here.
    Level current;
    current.tilemapId = *Uuid::parse(levelId);
    registry.setContext(std::move(current));
    // With no characters layer, the result is the layer count: 1 here, and 0 for the level with no
    // layers below.
    EXPECT_EQ(loadLevel(registry), 1u);
    indexLevel(level("[1, 1]", ""));
    EXPECT_EQ(loadLevel(registry), 0u);
}

TEST_F(LevelLoading, FailuresEndWithTheirLinesAndStatus1) {
    writeScene("");
    EXPECT_EXIT(loadLevelOfScene(registry, [] { return largestTextureSide; }), testing::ExitedWithCode(1),
                "^error: Could not find tilemap id from scene\n$");
    writeScene(tilemapEntity(levelId));
    EXPECT_EXIT(loadLevelOfScene(registry, [] { return largestTextureSide; }), testing::ExitedWithCode(1),
                "^error: Could not load level: error.IdNotFound\n$");
    // The indexed path points at a file never written, so the JSON loader reports FileNotFound
    // before the level loader repeats it.
    registry.context<Project>().assetIndex.getOrPut(*Uuid::parse(levelId)) = directory.path("missing.json");
    EXPECT_EXIT(loadLevelOfScene(registry, [] { return largestTextureSide; }), testing::ExitedWithCode(1),
                "^error: Could not load json file \".*missing.json\": error.FileNotFound\n"
                "error: Could not load level: error.FileNotFound\n$");
    // A tile size that no layer image holds names the level and the layer.
    indexLevel(level("[3, 1]", layer("Back", "[3, 1]", rows(3, 1)), "[33554432, 1]"));
    // Three tiles of 33554432 pixels make a layer 100663296 pixels wide, over the 67108864-pixel
    // limit. The refusal comes from the level's own checks, so the driver limit from the lambda
    // plays no part.
    EXPECT_EXIT(
        loadLevelOfScene(registry, [] { return largestTextureSide; }), testing::ExitedWithCode(1),
        R"(^error: Could not load level ".*/levels/a\.level\.json": layer "Back" is 100663296 x 1 pixels, )"
        R"(larger than the largest layer image of 67108864 pixels, 2147483648 a side)"
        "\nerror: Could not load level: error.InvalidLevel\n$");
}

// Every refusal of a level file that was found names the level, whether the
// JSON reader or the level's own checks refuse it, and so does a tile whose
// tileset is no loaded texture, found before the level is built; the last
// line is the refusal's own.
TEST_F(LevelLoading, ARefusedLevelIsNamed) {
    // A refusal by the JSON reader prints the reader's two lines first, then the named level with
    // unread. A refusal by the level's checks prints only the named level with its reason. Both
    // end with the error code's own line.
    const std::string named = R"(error: Could not load level ".*/levels/a\.level\.json": )";
    const std::string unread = "the file does not read as a level\n";
    const auto reportOf = [](std::string_view error) {
        return fmt::format("^error: Error parsing json at [0-9]+: error.{}\nerror: Input: .*\n", error);
    };
    struct Case {
        std::string what;
        std::string text;
        std::string lines; // a regular expression of standard error
    };
    // "16" as a string is an UnexpectedToken, and 1e39 overflows a float. The layer grid 1e30 is
    // printed back as 1e+30. Rows are checked both against the level's grid and against the
    // layer's own grid, and the first short row is named.
    const std::vector<Case> cases{
        {"a tileSize of text", level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1)), R"("16")"),
         reportOf("UnexpectedToken") + named + unread +
             "error: Could not load level: error.UnexpectedToken\n$"},
        {"a tileSize past every float", level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1)), "[1e39, 16]"),
         reportOf("Overflow") + named + unread + "error: Could not load level: error.Overflow\n$"},
        {"a tileSize of one number", level("[2, 2]", "", "[16]"),
         reportOf("UnexpectedToken") + named + unread +
             "error: Could not load level: error.UnexpectedToken\n$"},
        {"a grid below one tile", level("[-1, 1]", layer("Back", "[1, 1]", rows(1, 1))),
         "^" + named + R"(grid \[-1, 1\] is not a size of 1 to 16777216 tiles)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a grid of a fraction of a tile", level("[90.5, 20]", layer("Back", "[1, 1]", rows(91, 20))),
         "^" + named + R"(grid \[90.5, 20\] is not a size of 1 to 16777216 tiles)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's grid of a fraction of a tile", level("[1, 1]", layer("Back", "[1, 1.5]", rows(1, 2))),
         "^" + named + R"(layer "Back" has grid \[1, 1.5\], which is not a size in tiles)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a grid of too many tiles", level("[4097, 4096]", ""),
         "^" + named + R"(grid \[4097, 4096\] is not a size of 1 to 16777216 tiles)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's grid past every count", level("[1, 1]", layer("Back", "[1e30, 1]", rows(1, 1))),
         "^" + named + R"(layer "Back" has grid \[1e\+30, 1\], which is not a size in tiles)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's rows short of the level's grid", level("[2, 2]", layer("Back", "[2, 1]", rows(2, 1))),
         "^" + named + R"(layer "Back" has no row 1, which the level's grid \[2, 2\] calls for)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's row short of the level's grid",
         level("[2, 2]", layer("Back", "[1, 1]", fmt::format("[[{0}, {0}], [{0}]]", tile()))),
         "^" + named + R"(layer "Back" row 1 has fewer tiles than the level's grid \[2, 2\] calls for)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's rows short of its own grid",
         level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1)) + ", " + layer("Front", "[1, 3]", rows(1, 2))),
         "^" + named + R"(layer "Front" has no row 2, which the layer's grid \[1, 3\] calls for)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a layer's row short of its own grid",
         level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1)) + ", " + layer("Front", "[3, 1]", rows(2, 1))),
         "^" + named + R"(layer "Front" row 0 has fewer tiles than the layer's grid \[3, 1\] calls for)" +
             "\nerror: Could not load level: error.InvalidLevel\n$"},
        {"a tile of an unknown tileset",
         level("[1, 1]", layer("Back", "[1, 1]", fmt::format("[[{}]]", tile(source(0, 0))))),
         fmt::format("^{}layer \"Back\" has a tile of tileset {}, which is not a loaded texture\n"
                     "error: Could not find texture with id {}\n$",
                     named, tilesetId, tilesetId)},
    };
    writeScene(tilemapEntity(levelId));
    // An empty texture registry, so the unknown-tileset case is refused by checkLevelTiles after
    // the level has loaded.
    registry.setContext(TextureRegistry{});
    for (const Case& c : cases) {
        indexLevel(c.text);
        // A case that passes every check reaches std::exit(0), which fails the expected status 1
        // instead of leaving the loop unchecked.
        EXPECT_EXIT(
            {
                loadLevelOfScene(registry, [] { return largestTextureSide; });
                checkLevelTiles(registry);
                std::exit(0);
            },
            testing::ExitedWithCode(1), c.lines)
            << c.what;
    }
}

// Refused while nothing of the level is made: the driver would make the
// layer black, or end inside itself without a line.
TEST_F(LevelLoading, ALayerPastTheLargestTextureRefusesTheLevelNamingTheLayerItsSizeAndTheLimit) {
    writeScene(tilemapEntity(levelId));
    // A layer within what every driver holds never asks the driver at all.
    indexLevel(level("[2, 1]",
                     layer("Back", "[1, 1]", rows(2, 1)) + ", " + layer(R"(Fr\"ont\n)", "[2, 1]", rows(2, 1)),
                     "[600, 16]"));
    // Front spans 2 x 600 = 1200 pixels and Back 600, so a driver side of 1200 holds both and 1199
    // refuses Front. The name is printed with its quote and newline escaped. Unlike the
    // pixel-count refusal, no "Could not load level" line follows.
    loadLevelOfScene(registry, [] { return 1200; });
    EXPECT_EQ(registry.context<Level>().tilemap.layers.size(), 2u);
    EXPECT_EXIT(
        loadLevelOfScene(registry, [] { return 1199; }), testing::ExitedWithCode(1),
        R"(^error: Could not load level ".*/levels/a\.level\.json": layer "Fr\\"ont\\n" is 1200 x 16 )"
        R"(pixels, larger than the graphics driver's largest texture of 1199 x 1199)"
        "\n$");
    indexLevel(level("[2, 1]", layer("Back", "[2, 1]", rows(2, 1)), "[512, 16]"));
    // Two tiles of 512 make a layer only 1024 x 16, so the loader must not call the size function
    // at all.
    loadLevelOfScene(registry, [] {
        ADD_FAILURE() << "asked the driver for a level every driver holds";
        return 0;
    });
    // 33554432 x 1 pixels is within the 2^26-pixel count and the 2^31 side, so it passes the
    // level's own checks. It is then refused against the 16384 the driver reports.
    indexLevel(level("[1, 1]", layer("Back", "[1, 1]", rows(1, 1)), "[33554432, 1]"));
    EXPECT_EXIT(loadLevelOfScene(registry, [] { return largestTextureSide; }), testing::ExitedWithCode(1),
                R"(^error: Could not load level ".*": layer "Back" is 33554432 x 1 pixels, )"
                R"(larger than the graphics driver's largest texture of 16384 x 16384)"
                "\n$");
}

} // namespace
} // namespace zvz
