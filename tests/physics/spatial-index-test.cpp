/*
 * Tests SpatialIndex, which answers rectangle queries from the quadtree of bodies, its overflow
 * list and the level's tile grid, in that order, each hit carrying a normal and depth. The index
 * is rebuilt from the bodies by rebuildTree and updated by refreshTree; lentQuery lends reusable
 * hit buffers, nested queries getting separate ones. Bodies destroyed or removed since the rebuild
 * are left out of results, and querying before any rebuild is fatal.
 */
#include "physics/exact-values.hpp"
#include "physics/spatial-index.hpp"
#include "support/physics-bodies.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::addBox;

using test::box;

// A 200 x 200 level around the origin: one body in each quadrant, one across
// the centre lines and one outside the level (both in overflow), and two
// solid tiles on the left edge.
struct SmallLevel {
    Registry registry;
    SpatialIndex* index = nullptr;
    std::array<Entity, 4> quadrant{};
    Entity acrossCentre{};
    Entity outside{};

    SmallLevel() {
        // The world's 200 x 200 level bounds become the tree's root on rebuild; the grid is then
        // overwritten field by field.
        PhysicsWorld::create(registry, {200, 200});
        index = &registry.context<SpatialIndex>();
        index->grid.width = 2;
        index->grid.height = 2;
        // Row-major 2 x 2: column 0 is solid in both rows, giving tiles (-100, -16)-(-84, 0) and
        // (-100, 0)-(-84, 16).
        index->grid.cells = {1, 0, 1, 0};
        index->grid.tileSize = {16, 16};
        index->grid.origin = {-100, -16};
        // Centred at ±50 with size 20, each box spans 40..60 on its axes, strictly inside one root
        // quadrant; the body across the centre spans -5..5 and the outside one 150..170, so both
        // overflow.
        quadrant = {addBox(registry, {-50, -50}, {20, 20}), addBox(registry, {50, -50}, {20, 20}),
                    addBox(registry, {-50, 50}, {20, 20}), addBox(registry, {50, 50}, {20, 20})};
        acrossCentre = addBox(registry, {0, 0}, {10, 10});
        outside = addBox(registry, {160, 5}, {20, 10});
        // Bodies enter the tree in the order added, so quadrant[3] is tree item 3.
        index->rebuildTree(registry.context<PhysicsWorld>().levelBounds);
        EXPECT_TRUE(index->validate());
    }
};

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
    const SmallLevel level;
    const auto& [q0, q1, q2, q3] = level.quadrant;
    // Centre not below the root's centre: children 3, 2, 1, 0.
    const auto all = level.index->query(box(-200, -200, 200, 200));
    EXPECT_EQ(bodiesOf(all), (std::vector<Entity>{q3, q2, q1, q0, level.acrossCentre, level.outside}));
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6].kind, QueryHit::Kind::tile);
    // Overflow bodies come after the tree's, in their list order, and tiles last.
    EXPECT_EQ(all[6].tile.min.y, -16) << "column by column, top first";
    EXPECT_EQ(all[7].tile.min.y, 0);
    // Centre strictly up and left of the root's centre: children 0, 1, 2, 3.
    EXPECT_EQ(bodiesOf(level.index->query(box(-100, -100, 99, 99))),
              (std::vector<Entity>{q0, q1, q2, q3, level.acrossCentre}));
}

TEST(SpatialIndex, NormalAndDepthPointFromTheQueryToTheHit) {
    const SmallLevel level;
    const auto hits =
        level.index->query(box(30, 35, 45, 45)); // into the lower right body from its upper left
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].entity, level.quadrant[3]);
    EXPECT_EQ(hits[0].normal.x, 0);
    EXPECT_EQ(hits[0].normal.y, 1);
    EXPECT_EQ(hits[0].depth, 5);
}

TEST(SpatialIndex, OutsideTheRootStillFindsOverflowAndTiles) {
    const SmallLevel level;
    EXPECT_EQ(bodiesOf(level.index->query(box(140, -10, 160, 20))), std::vector<Entity>{level.outside});
    // Spans y 0..1, between the bodies ending at -40 and starting at 40.
    EXPECT_TRUE(level.index->query(box(40, 0, 60, 1)).empty()) << "between bodies";
    // A NaN or infinite query returns nothing, not even the overflow or tiles.
    EXPECT_TRUE(level.index->query(box(-5, NAN, 5, 5)).empty());
    EXPECT_TRUE(level.index->query(box(-INFINITY, -5, 5, 5)).empty());
}

TEST(SpatialIndex, LentQueryGivesTheSameHitsAndANestedQueryItsOwnBuffer) {
    const SmallLevel level;
    const Bounds all = box(-200, -200, 200, 200);
    const Bounds one = box(30, 35, 45, 45);
    const auto entitiesOf = [](const auto& hits) {
        std::vector<std::pair<Entity, QueryHit::Kind>> seen;
        for (const QueryHit& hit : hits) {
            seen.emplace_back(hit.entity, hit.kind);
        }
        return seen;
    };
    const QueryHit* firstBuffer = nullptr;
    {
        const QueryHits outer = level.index->lentQuery(all);
        EXPECT_EQ(entitiesOf(outer), entitiesOf(level.index->query(all)));
        // Taken while `outer` is alive, so it must fill a separate buffer.
        const QueryHits inner = level.index->lentQuery(one);
        EXPECT_EQ(entitiesOf(inner), entitiesOf(level.index->query(one)));
        EXPECT_EQ(entitiesOf(outer), entitiesOf(level.index->query(all))) << "untouched by the inner query";
        // Destroyed in reverse order, `outer` is handed back after `inner`, so its buffer is the
        // one lent next.
        firstBuffer = outer.begin();
    }
    // The buffer handed back last is lent again, refilled.
    const QueryHits again = level.index->lentQuery(all);
    EXPECT_EQ(again.begin(), firstBuffer);
    EXPECT_EQ(entitiesOf(again), entitiesOf(level.index->query(all)));
    EXPECT_TRUE(level.index->lentQuery(box(40, 0, 60, 1)).empty());
}

TEST(SpatialIndex, BodiesDestroyedOrTakenAwaySinceTheStepAreLeftOut) {
    SmallLevel level;
    level.registry.destroy(level.quadrant[0]);
    // One body destroyed in the registry, another only removed from the physics world; the tree
    // still lists both until the next rebuild.
    level.registry.context<PhysicsWorld>().removeEntity(level.acrossCentre);
    // A new entity may take the destroyed one's index, with a new version.
    const Entity successor = level.registry.create();
    // The successor takes the destroyed body's index and must not be reported in its place.
    ASSERT_EQ(successor.index(), level.quadrant[0].index());
    EXPECT_EQ(bodiesOf(level.index->query(box(-200, -200, 200, 200))),
              (std::vector<Entity>{level.quadrant[3], level.quadrant[2], level.quadrant[1], level.outside}));
}

TEST(SpatialIndex, RefreshReadsTheBodiesOfTheLastRebuild) {
    SmallLevel level;
    RigidBody& body = level.registry.get<RigidBody>(level.quadrant[3]);
    *body.positionX = -50;
    body.updateBounds();
    level.index->refreshTree();
    EXPECT_TRUE(level.index->validate());
    const Quadtree& tree = level.index->tree;
    // refreshTree reads boxes from the bodies indexed at the last rebuild; item 3 leaves its
    // quadrant child and climbs to the root.
    EXPECT_EQ(tree.itemNodes[3], 0u) << "moved into another quadrant, it climbs to the root";
    EXPECT_EQ(tree.items[3].min.x, -60);
}

TEST(SpatialIndexDeathTest, QueryBeforeTheTreeIsBuiltIsFatal) {
    Registry registry;
    const SpatialIndex index(registry);
    // The query must end the process with code 3 and this message instead of reading an unbuilt
    // tree.
    EXPECT_EXIT(static_cast<void>(index.query(box(0, 0, 1, 1))), testing::ExitedWithCode(3),
                "spatial query before the quadtree was built");
}

} // namespace
} // namespace zvz
