/*
 * Tests TileGrid, a row-major array of cells, solid or open, laid out from an origin in tiles of a
 * given size. contacts lists the solid cells a rectangle overlaps by the box rule, column by
 * column and top first, each with a normal and depth; appendLevelContacts turns the same hits into
 * level contacts for a body. maySolidOverlap is a quick check whose false answer must mean no
 * hits, and validate, together with contacts' fatal exit, guards against too few cells for the
 * grid's size.
 */
#include "physics/exact-values.hpp"
#include "physics/tile-grid.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace zvz {
namespace {

using test::box;

// 4 columns, 3 rows of 16-pixel cells from (-32, -24):
//   . X . X
//   X X . .
//   . . . X
TileGrid smallGrid() {
    TileGrid grid;
    grid.width = 4;
    grid.height = 3;
    // Indexed y * width + x, so the first four values are the top row.
    grid.cells = {0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1};
    grid.tileSize = {16, 16};
    grid.origin = {-32, -24};
    EXPECT_TRUE(grid.validate());
    return grid;
}

std::vector<std::pair<float, float>> tileCorners(const std::vector<TileHit>& hits) {
    std::vector<std::pair<float, float>> corners;
    for (const TileHit& hit : hits) {
        corners.emplace_back(hit.tile.min.x, hit.tile.min.y);
    }
    return corners;
}

TEST(TileGrid, SolidCellsColumnByColumnTopToBottom) {
    // Column 0 gives row 1, column 1 rows 0 and 1, column 2 nothing, column 3 rows 0 and 2.
    const auto hits = smallGrid().contacts(box(-40, -30, 40, 30));
    const std::vector<std::pair<float, float>> expected{{-32, -8}, {-16, -24}, {-16, -8}, {16, -24}, {16, 8}};
    EXPECT_EQ(tileCorners(hits), expected);
    EXPECT_EQ(hits[0].tile.max.x, -16);
    EXPECT_EQ(hits[0].tile.max.y, 8);
}

// The level contacts of a body are the hits, in the same order, appended
// after what the list held.
TEST(TileGrid, LevelContactsAreTheHitsOfTheBody) {
    const TileGrid grid = smallGrid();
    const Entity body = Entity::make(7, 2);
    for (const Bounds& rect : {box(-40, -30, 40, 30), box(-30, -20, -18, -7), box(100, 100, 120, 120)}) {
        const std::vector<TileHit> hits = grid.contacts(rect);
        // A contact already in the list must stay first and unchanged.
        std::vector<Contact> contacts{Contact::level(Entity::make(1, 0), {1, 0}, 9)};
        grid.appendLevelContacts(rect, body, contacts);
        ASSERT_EQ(contacts.size(), hits.size() + 1);
        EXPECT_EQ(contacts[0].depth, 9);
        for (size_t i = 0; i < hits.size(); ++i) {
            const Contact& contact = contacts[i + 1];
            EXPECT_TRUE(contact.isLevel());
            EXPECT_EQ(contact.body(), body);
            EXPECT_EQ(contact.normal.x, hits[i].normal.x);
            EXPECT_EQ(contact.normal.y, hits[i].normal.y);
            EXPECT_EQ(contact.depth, hits[i].depth);
        }
    }
}

TEST(TileGrid, NormalAndDepthByTheBoxRule) {
    struct Case {
        const char* name;
        Bounds rect;
        size_t hits;
        Vector2 normal;
        float depth;
    };
    // The solid cell (0, 1) covers (-32, -8) to (-16, 8).
    const std::vector<Case> cases{
        {"open cell sharing edges with two solid ones", box(-32, -24, -16, -8), 0, {}, 0},
        {"one pixel into it from above", box(-30, -20, -18, -7), 1, {0, 1}, 1},
        {"standing on it", box(-31, -12, -17, -6), 1, {0, 1}, 2},
        {"one pixel into it from the left", box(-47, -4, -31, 4), 1, {1, 0}, 1},
        {"equal overlaps", box(-36, -12, -28, -4), 1, {0, 1}, 4},
    };
    const TileGrid grid = smallGrid();
    for (const Case& c : cases) {
        const auto hits = grid.contacts(c.rect);
        ASSERT_EQ(hits.size(), c.hits) << c.name;
        if (c.depth > 0) {
            EXPECT_EQ(hits[0].normal.x, c.normal.x) << c.name;
            EXPECT_EQ(hits[0].normal.y, c.normal.y) << c.name;
            EXPECT_EQ(hits[0].depth, c.depth) << c.name;
        }
    }
}

TEST(TileGrid, ShapesAndPlacesThatGiveNoHits) {
    TileGrid empty;
    EXPECT_TRUE(empty.contacts(box(-10, -10, 10, 10)).empty());
    empty.width = 5;
    // A width with no rows and no cells still answers with no hits.
    EXPECT_TRUE(empty.contacts(box(-10, -10, 10, 10)).empty()) << "no rows";

    const TileGrid grid = smallGrid();
    EXPECT_TRUE(grid.contacts(box(100, 100, 120, 120)).empty()) << "wholly outside";
    EXPECT_EQ(grid.contacts(box(-32, -8, -16, 8)).size(), 1u) << "exactly a solid cell";
    EXPECT_TRUE(grid.contacts(box(-16, 8, 0, 24)).empty()) << "an open cell touching solid ones";
    EXPECT_TRUE(grid.contacts(box(NAN, 0, 10, 10)).empty());
    // An infinite rectangle gets no hits, while the huge finite one below gets all five solid
    // cells.
    EXPECT_TRUE(grid.contacts(box(-INFINITY, -INFINITY, INFINITY, INFINITY)).empty());
    EXPECT_EQ(grid.contacts(box(-1e30f, -1e30f, 1e30f, 1e30f)).size(), 5u) << "a huge finite rectangle";
    // Overlaps columns 2 and 3 of row 0 only, and column 2 is open there.
    EXPECT_EQ(tileCorners(grid.contacts(box(10, -40, 60, -10))),
              (std::vector<std::pair<float, float>>{{16, -24}}))
        << "partly outside";
}

// Every solid cell the box rule says the rectangle overlaps, column by
// column: what the cell range must find, whatever the rectangle's place.
std::vector<std::pair<float, float>> everyOverlappedCell(const TileGrid& grid, const Bounds& rect) {
    // Walks every cell with cellBounds and boxContact, in the same column-then-row order as
    // contacts, so the two lists compare directly.
    std::vector<std::pair<float, float>> corners;
    for (uint64_t x = 0; x < grid.width; ++x) {
        for (uint64_t y = 0; y < grid.height; ++y) {
            const Bounds tile = grid.cellBounds(x, y);
            if (grid.cells[y * grid.width + x] == TileGrid::solid && boxContact(rect, tile)) {
                corners.emplace_back(tile.min.x, tile.min.y);
            }
        }
    }
    return corners;
}

TEST(TileGrid, CellRangesFindEveryOverlappedCellAroundAndFarFromTheGrid) {
    TileGrid grid = smallGrid();
    // A tile height of 5.5 puts row edges off whole pixels.
    grid.tileSize = {16, 5.5f}; // rows whose edges are not whole pixels
    std::mt19937 random(7);
    // From sub-pixel spreads up to 1e9, where neighbouring floats lie further apart than a tile.
    for (const float spread : {0.5f, 40.0f, 1e4f, 1e9f}) {
        std::uniform_real_distribution<float> at(-spread, spread);
        std::uniform_real_distribution<float> size(0, 3 * spread);
        for (int i = 0; i < 2000; ++i) {
            const Vector2 min{at(random), at(random)};
            const Bounds rect{min, {min.x + size(random), min.y + size(random)}};
            ASSERT_EQ(tileCorners(grid.contacts(rect)), everyOverlappedCell(grid, rect))
                << rect.min.x << " " << rect.min.y << " " << rect.max.x << " " << rect.max.y;
        }
    }
}

TEST(TileGrid, NoRectangleWithinOneSaidToMissSolidTilesHasAHit) {
    TileGrid grid = smallGrid();
    grid.tileSize = {16, 5.5f};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    size_t missing = 0;
    for (const float spread : {0.5f, 40.0f, 1e4f, 1e9f}) {
        std::uniform_real_distribution<float> at(-spread, spread);
        std::uniform_real_distribution<float> size(0, spread);
        for (int i = 0; i < 2000; ++i) {
            const Vector2 min{at(random), at(random)};
            const Bounds rect{min, {min.x + size(random), min.y + size(random)}};
            // A false answer must mean no contacts for the rectangle and for any rectangle inside
            // it; a true one promises nothing.
            const bool may = grid.maySolidOverlap(rect);
            EXPECT_TRUE(may || grid.contacts(rect).empty());
            if (may) {
                continue;
            }
            ++missing;
            // Samples 20 sub-rectangles inside the one judged clear.
            for (int k = 0; k < 20; ++k) {
                const float w = rect.max.x - rect.min.x;
                const float h = rect.max.y - rect.min.y;
                const Vector2 inner{rect.min.x + w * unit(random), rect.min.y + h * unit(random)};
                const Bounds within{inner,
                                    {std::min(rect.max.x, inner.x + w * unit(random)),
                                     std::min(rect.max.y, inner.y + h * unit(random))}};
                ASSERT_TRUE(grid.contacts(within).empty()) << within.min.x << " " << within.min.y;
            }
        }
    }
    // Ensures the clear case was met often enough for the sub-rectangle checks to run.
    EXPECT_GT(missing, 100u);
    EXPECT_FALSE(TileGrid{}.maySolidOverlap(box(0, 0, 1, 1)));
}

TEST(TileGridDeathTest, TooFewCellsForItsSizeIsFatalNotARead) {
    TileGrid grid = smallGrid();
    // Four rows of four need 16 cells but the grid holds 12.
    grid.height = 4;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(grid.validate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: tile grid: 12 cells for 4 x 4\n");
    // contacts must end the process with code 3 rather than read past the cells.
    EXPECT_EXIT(static_cast<void>(grid.contacts(box(-40, -30, 40, 30))), testing::ExitedWithCode(3),
                "tile grid: 12 cells for 4 x 4");
}

} // namespace
} // namespace zvz
