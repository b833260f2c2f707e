/*
 * Tests how tileset source positions map to solid and ladder tiles, and how a Tilemap becomes a
 * TileGrid of solid cells centred on the world origin. It also covers counting ladder runs, and
 * createLadders, which merges vertical ladder columns into narrow static non-colliding bodies in a
 * physics world.
 */
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "scene/solid-tiles.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// A tilemap of `columns` x `rows` tiles of `tileSize` with `layerCount` empty layers.
Tilemap emptyTilemap(uint64_t columns, uint64_t rows, size_t layerCount = 1, Vector2 tileSize = {16, 16}) {
    // Each layer copies the map grid and holds rows × columns default tiles, indexed
    // [row][column].
    Tilemap tilemap;
    tilemap.grid.size = {static_cast<float>(columns), static_cast<float>(rows)};
    tilemap.tileSize = tileSize;
    for (size_t i = 0; i < layerCount; ++i) {
        TilemapLayer& layer = tilemap.layers.emplace_back();
        layer.grid = tilemap.grid;
        layer.tiles.assign(rows, std::vector<Tile>(columns));
    }
    return tilemap;
}

void put(Tilemap& tilemap, size_t layer, uint64_t x, uint64_t y, Vector2 gridPosition, bool isSolid = false) {
    // The tile sources a nil tileset at `gridPosition`, which is the position the solid and ladder
    // rules look at.
    tilemap.layers[layer].tiles[y][x] = Tile{TileSource{Uuid{}, gridPosition}, isSolid};
}

TEST(SolidTiles, TheSolidSetByTilesetPosition) {
    struct Case {
        Vector2 position;
        bool solid;
    };
    // Expected classification per tileset position, including fractional and negative positions.
    // Each solid position is also checked not to be a ladder.
    const Case cases[] = {
        {{6, 0}, true},    {{0, 0}, true},    {{7, 0}, false},   {{5, 1}, true},   {{6, 1}, true},
        {{7, 1}, false},   {{4, 1}, false},   {{5, 2}, true},    {{7, 2}, true},   {{8, 2}, false},
        {{4, 6}, true},    {{4.5, 6}, true},  {{7, 6}, true},    {{8, 6}, false},  {{3, 6}, false},
        {{1, 7}, false},   {{2, 7}, true},    {{7, 7}, true},    {{14, 9}, true},  {{21, 10}, true},
        {{13, 9}, false},  {{22, 10}, false}, {{14, 11}, false}, {{0, 16}, true},  {{11, 17}, true},
        {{12, 16}, false}, {{0, 20}, true},   {{5, 21}, true},   {{6, 21}, false}, {{0, 22}, false},
        {{0, 4}, false},   {{3, 3}, false},   {{5.5, 1}, false}, {{0, 3}, false},  {{-1, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSolidTilePosition(c.position), c.solid) << c.position.x << ", " << c.position.y;
        EXPECT_FALSE(c.solid && isLadderTilePosition(c.position));
    }
    EXPECT_TRUE(isLadderTilePosition({0, 4.5}));
    EXPECT_TRUE(isLadderTilePosition({0, 7}));
    EXPECT_FALSE(isLadderTilePosition({1, 4}));
    EXPECT_FALSE(isLadderTilePosition({0, 8}));
}

TEST(SolidTiles, AnyLayerMakesACellSolidAndIsSolidHasNoEffect) {
    // Cells are row-major, so (x, y) is index y·3 + x. The layer-1 tile at (0,0) gives index 0.
    // The flagged tile at (1,1) with an open position gives index 4 as 0. The solid position at
    // (2,1) gives index 5.
    Tilemap tilemap = emptyTilemap(3, 2, 2);
    put(tilemap, 1, 0, 0, {3, 0}, false); // foreground, solid by position
    put(tilemap, 0, 1, 1, {8, 3}, true);  // flagged solid, open by position
    put(tilemap, 0, 2, 1, {0, 0});
    put(tilemap, 1, 2, 1, {8, 3});
    TileGrid grid;
    grid.cells.assign(100, 7); // cells past the grid keep what they held
    buildTileGrid(grid, tilemap);
    EXPECT_EQ(grid.width, 3u);
    EXPECT_EQ(grid.height, 2u);
    // The origin is minus half the map size: -3·16/2 = -24 and -2·16/2 = -16.
    EXPECT_EQ(grid.origin.x, -24.0f);
    EXPECT_EQ(grid.origin.y, -16.0f);
    EXPECT_EQ(std::vector<uint8_t>(grid.cells.begin(), grid.cells.begin() + 6),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(grid.cells[6], 7);
    EXPECT_TRUE(grid.validate());
}

TEST(SolidTiles, AnotherTileSizeSizesTheCellsButNotTheCorner) {
    // With 8-pixel tiles the origin stays at -80 = -10·16/2, while cells are 8 wide, so cell 9
    // ends at -80 + 10·8 = 0.
    Tilemap tilemap = emptyTilemap(10, 10, 1, {8, 8});
    put(tilemap, 0, 9, 9, {0, 0});
    TileGrid grid;
    buildTileGrid(grid, tilemap);
    EXPECT_EQ(grid.origin.x, -80.0f);
    EXPECT_EQ(grid.tileSize.x, 8.0f);
    const Bounds last = grid.cellBounds(9, 9);
    EXPECT_EQ(last.max.x, 0.0f);
    EXPECT_EQ(last.max.y, 0.0f);
}

TEST(SolidTiles, CountingALongRunTakesNoCallPerCell) {
    std::vector<Vector2> cells;
    for (int y = 0; y < 20000; ++y) {
        cells.push_back({0, static_cast<float>(y)});
    }
    // Column 0 covers rows 0 to 19999. Walking down from row 0 counts 19999 cells beyond the
    // start, walking up from row 0 counts none, and walking up from row 5 counts 5.
    EXPECT_EQ(countLadderRun({0, 1}, cells, {0, 0}), 19999u);
    EXPECT_EQ(countLadderRun({0, -1}, cells, {0, 0}), 0u);
    EXPECT_EQ(countLadderRun({0, -1}, cells, {0, 5}), 5u);
}

class Ladders : public testing::Test {
  protected:
    Ladders() { PhysicsWorld::create(registry, {0, 0}); }

    struct Body {
        Vector2 centre;
        Vector2 size;
    };

    // Expects every live entity to be a ladder: LadderComponent 1, static, non-colliding,
    // rectangular. It returns their centres and sizes in registry order.
    std::vector<Body> ladderBodies() {
        std::vector<Body> bodies;
        for (const Entity entity : registry.liveEntities()) {
            EXPECT_EQ(registry.get<LadderComponent>(entity).value, 1);
            const RigidBody& body = registry.get<RigidBody>(entity);
            EXPECT_TRUE(body.definition.isStatic);
            EXPECT_FALSE(body.definition.collides);
            const auto& rectangle = std::get<RectangleShape>(body.definition.shape);
            bodies.push_back({body.position(), rectangle.size});
        }
        return bodies;
    }

    Registry registry;
};

TEST_F(Ladders, AColumnOfFourCellsIsOneNarrowedBody) {
    Tilemap tilemap = emptyTilemap(40, 20, 2);
    for (uint64_t y = 10; y < 14; ++y) {
        // Rows 10–13 take ladder positions (0, 6), (0, 7), (0, 4), (0, 5) via 4 + y % 4.
        put(tilemap, 0, 5, y, {0, static_cast<float>(4 + y % 4)});
    }
    put(tilemap, 1, 5, 11, {0, 5}); // the same cell on a second layer
    createLadders(registry, tilemap);
    const auto bodies = ladderBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // The origin x is -320, so column 5's centre is -320 + 80 + 8 = -232, and the body is narrowed
    // to 10 of 16 pixels.
    EXPECT_EQ(bodies[0].centre.x, -232.0f);
    EXPECT_EQ(bodies[0].centre.y, 39.5f);
    EXPECT_EQ(bodies[0].size.x, 10.0f);
    // The body runs from the last pixel of row 10 (y 15) to the bottom of row 13 (y 64): 1 + 3·16
    // = 49, centred at 39.5.
    EXPECT_EQ(bodies[0].size.y, 49.0f);
}

TEST_F(Ladders, NeighboursAndBrokenColumnsMakeSeparateBodies) {
    Tilemap tilemap = emptyTilemap(4, 6);
    put(tilemap, 0, 0, 0, {0, 4}); // a single cell
    put(tilemap, 0, 2, 0, {0, 4}); // columns 2 and 3 side by side, column 2 broken at row 2
    put(tilemap, 0, 2, 1, {0, 4});
    put(tilemap, 0, 2, 3, {0, 4});
    put(tilemap, 0, 3, 0, {0, 4});
    createLadders(registry, tilemap);
    const auto bodies = ladderBodies();
    ASSERT_EQ(bodies.size(), 4u);
    // The single cell: 1 pixel high at the bottom of the cell.
    EXPECT_EQ(bodies[0].size.y, 1.0f);
    EXPECT_EQ(bodies[0].centre.y, -48.0f + 15.5f);
    // Column 2 rows 0–1 give 1 + 16 = 17. Row 3 is a new one-pixel body, and column 3 stays
    // separate from column 2.
    EXPECT_EQ(bodies[1].size.y, 17.0f);
    EXPECT_EQ(bodies[2].size.y, 1.0f);
    EXPECT_EQ(bodies[3].centre.x, 3 * 16.0f - 32.0f + 8.0f);
}

} // namespace
} // namespace zvz
