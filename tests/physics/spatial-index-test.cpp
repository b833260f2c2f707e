#include "physics/spatial-index.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

Bounds box(float minX, float minY, float maxX, float maxY) {
    return {{minX, minY}, {maxX, maxY}};
}

// A 200 x 200 level around the origin: one body in each quadrant (entities
// 10 to 13 in quadrant order), body 20 across the centre lines (overflow),
// body 21 outside the level (overflow), and two solid tiles on the left.
SpatialIndex smallIndex() {
    SpatialIndex index;
    index.grid.width = 2;
    index.grid.height = 2;
    index.grid.cells = {1, 0, 1, 0};
    index.grid.tileSize = {16, 16};
    index.grid.origin = {-100, -16};
    const std::vector<Entity> bodies{10, 11, 12, 13, 20, 21};
    const std::vector<Bounds> boxes{
        box(-60, -60, -40, -40), box(40, -60, 60, -40), box(-60, 40, -40, 60),
        box(40, 40, 60, 60),     box(-5, -5, 5, 5),     box(150, 0, 170, 10),
    };
    index.tree.rebuild(box(-100, -100, 100, 100), bodies, boxes);
    EXPECT_TRUE(index.validate());
    return index;
}

std::vector<Entity> bodiesOf(const std::vector<QueryHit>& hits) {
    std::vector<Entity> bodies;
    for (const QueryHit& hit : hits) {
        if (hit.kind == QueryHit::Kind::body) {
            bodies.push_back(hit.entity);
        }
    }
    return bodies;
}

TEST(SpatialIndex, BodiesOfTheTreeThenOverflowThenTiles) {
    const SpatialIndex index = smallIndex();
    // Centre not below the root's centre: children 3, 2, 1, 0.
    const auto all = index.query(box(-200, -200, 200, 200));
    EXPECT_EQ(bodiesOf(all), (std::vector<Entity>{13, 12, 11, 10, 20, 21}));
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6].kind, QueryHit::Kind::tile);
    EXPECT_EQ(all[6].tile.min.y, -16) << "column by column, top first";
    EXPECT_EQ(all[7].tile.min.y, 0);
    // Centre strictly up and left of the root's centre: children 0, 1, 2, 3.
    EXPECT_EQ(bodiesOf(index.query(box(-100, -100, 99, 99))), (std::vector<Entity>{10, 11, 12, 13, 20}));
}

TEST(SpatialIndex, NormalAndDepthPointFromTheQueryToTheHit) {
    const SpatialIndex index = smallIndex();
    const auto hits = index.query(box(30, 35, 45, 45)); // into body 13 from its upper left
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].entity, 13u);
    EXPECT_EQ(hits[0].normal.x, 0);
    EXPECT_EQ(hits[0].normal.y, 1);
    EXPECT_EQ(hits[0].depth, 5);
}

TEST(SpatialIndex, OutsideTheRootStillFindsOverflowAndTiles) {
    const SpatialIndex index = smallIndex();
    EXPECT_EQ(bodiesOf(index.query(box(140, -10, 160, 20))), (std::vector<Entity>{21}));
    EXPECT_TRUE(index.query(box(40, 0, 60, 1)).empty()) << "between bodies";
    EXPECT_TRUE(index.query(box(-5, NAN, 5, 5)).empty());
    EXPECT_TRUE(index.query(box(-INFINITY, -5, 5, 5)).empty());
}

TEST(SpatialIndexDeathTest, QueryBeforeTheTreeIsBuiltIsFatal) {
    const SpatialIndex index;
    EXPECT_EXIT(static_cast<void>(index.query(box(0, 0, 1, 1))), testing::ExitedWithCode(3),
                "spatial query before the quadtree was built");
}

} // namespace
} // namespace zvz
