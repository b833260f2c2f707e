/*
 * Tests a quadtree that puts each box in the deepest quadrant holding it strictly inside, sends
 * boxes that fit no child of a node to the nearest ancestor with room or to an overflow list, and
 * refreshes placements after boxes move. Each test builds through treeOf, which rebuilds under a
 * fixed 200 x 200 root and validates, then reads nodes, itemNodes and overflow directly. A plain
 * recursive builder, RowsPerSplitTree, is the reference that random and edge-case distributions
 * are compared against node by node. Other tests cover the node budget per body count and the
 * message validate prints.
 */
#include "physics/exact-values.hpp"
#include "physics/quadtree.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace zvz {
namespace {

using test::box;
using test::inf;
using test::nan;

// Spans -100..100 on both axes, so the root's split lines are x = 0 and y = 0, and quadrant 3
// (lower right, y growing down) is (0, 0) to (100, 100).
const Bounds root = box(-100, -100, 100, 100);

// Bodies 0, 1, 2, ... with the given boxes, rebuilt under `root` and validated.
Quadtree treeOf(const std::vector<Bounds>& boxes) {
    // Entity ids equal box indices, so itemNodes[i] and an overflow entry's entity can be matched
    // back to boxes[i].
    std::vector<Entity> bodies;
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        bodies.push_back(Entity{i});
    }
    Quadtree tree;
    tree.rebuild(root, bodies, boxes);
    // EXPECT rather than ASSERT because the helper returns a value; a failed validation is
    // reported and the test goes on with the tree.
    EXPECT_TRUE(tree.validate());
    return tree;
}

// Boxes of 2 x 2 pixels spread on a grid inside `area`, none touching another's grid line.
std::vector<Bounds> spreadInside(const Bounds& area, size_t count) {
    std::vector<Bounds> boxes;
    // With the lower right quadrant (0..100) the step is 12.5: box 0 spans x 3.125..5.125, and box
    // 9 (column 2, row 1) starts at (28.125, 15.625); a quarter-step offset and a 2-pixel side
    // keep every box clear of the lines at 25, 50 and 75.
    const float step = (area.max.x - area.min.x) / 8.0f;
    for (size_t i = 0; i < count; ++i) {
        const float x = area.min.x + step * (0.25f + static_cast<float>(i % 7));
        const float y = area.min.y + step * (0.25f + static_cast<float>(i / 7));
        boxes.push_back(box(x, y, x + 2, y + 2));
    }
    return boxes;
}

// Compares all four coordinates with ==, so a rectangle with a NaN coordinate never matches, not
// even itself.
bool sameRect(const Bounds& a, const Bounds& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

TEST(Quadtree, NodeBudget) {
    // Each pair is a body count and its node budget; the budgets are full quadtree sizes (4^L - 1)
    // / 3 for L = 6 to 10 levels, and the pairs sit on both sides of each step: 180/181, 810/811,
    // 3360/3361 and 13590/13591. Zero bodies still get the smallest budget.
    const std::vector<std::pair<uint64_t, uint64_t>> budgets{
        {0, 1365},     {30, 1365},    {180, 1365},   {181, 5461},    {810, 5461},     {811, 21845},
        {3000, 21845}, {3360, 21845}, {3361, 87381}, {13590, 87381}, {13591, 349525},
    };
    for (const auto& [bodies, nodes] : budgets) {
        EXPECT_EQ(Quadtree::nodeCountFor(bodies), nodes) << bodies;
    }
}

// A default tree has no nodes and still validates; an empty rebuild creates exactly the root, with
// the rect it was given.
TEST(Quadtree, NeverBuiltUntilTheFirstRebuild) {
    Quadtree tree;
    EXPECT_EQ(tree.nodesUsed(), 0u);
    EXPECT_TRUE(tree.validate());
    tree = treeOf({});
    EXPECT_EQ(tree.nodesUsed(), 1u);
    EXPECT_TRUE(tree.overflow.empty());
    EXPECT_TRUE(sameRect(tree.nodes[0].rect, root));
}

TEST(Quadtree, PlacementStrictlyInsideAQuadrant) {
    struct Case {
        const char* name;
        Bounds box;
        int quadrant; // -1: overflow
    };
    // Touching a split line or the root's own min edge does not count as strictly inside, so such
    // boxes join the crossing and outside ones in overflow.
    const std::vector<Case> cases{
        {"upper left", box(-20, -20, -10, -10), 0},
        {"upper right", box(10, -20, 20, -10), 1},
        {"lower left", box(-20, 10, -10, 20), 2},
        {"lower right", box(10, 10, 20, 20), 3},
        {"crosses x = 0", box(-5, 10, 5, 20), -1},
        {"touches x = 0", box(0, 10, 5, 20), -1},
        {"touches y = 0", box(10, 0, 20, 5), -1},
        {"on the quadrant's min edge", box(-100, -100, -90, -90), -1},
        {"partly outside", box(90, 90, 110, 110), -1},
        {"wholly outside", box(150, 150, 160, 160), -1},
    };
    for (const Case& c : cases) {
        const Quadtree tree = treeOf({c.box});
        if (c.quadrant < 0) {
            // The root has no parent to push a box up to, so a box fitting none of the root's
            // quadrants overflows at once and no child is created.
            EXPECT_EQ(tree.itemNodes[0], noNode) << c.name;
            ASSERT_EQ(tree.overflow.size(), 1u) << c.name;
            EXPECT_TRUE(sameRect(tree.overflow[0].box, c.box)) << c.name;
            EXPECT_EQ(tree.nodesUsed(), 1u) << c.name;
        } else {
            ASSERT_EQ(tree.nodesUsed(), 2u) << c.name;
            // The single child gets node number 1 and sits in the root's children slot of its
            // quadrant.
            EXPECT_EQ(tree.nodes[0].children[static_cast<size_t>(c.quadrant)], 1u) << c.name;
            EXPECT_EQ(tree.itemNodes[0], 1u) << c.name;
            EXPECT_TRUE(sameRect(tree.nodes[1].rect, quadrantsOf(root)[static_cast<size_t>(c.quadrant)]))
                << c.name;
            EXPECT_TRUE(tree.overflow.empty()) << c.name;
        }
    }
}

TEST(Quadtree, OverflowGrowsPastThreeThousandEntries) {
    // 3100 boxes wholly outside the root must all be kept in overflow, none dropped.
    const Quadtree tree = treeOf(std::vector<Bounds>(3100, box(150, 150, 160, 160)));
    EXPECT_EQ(tree.overflow.size(), 3100u);
}

TEST(Quadtree, ValidationNamesAnItemOutsideItsNode) {
    Quadtree tree = treeOf({box(10, 10, 20, 20), box(-20, -20, -10, -10)});
    // Pointing item 0 (lower right) at item 1's node, the upper left child numbered 1, leaves its
    // box outside that node; validate must return false and print exactly this one line.
    tree.itemNodes[0] = tree.itemNodes[1];
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tree.validate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: quadtree: item 0 does not lie strictly inside its node 1\n");
}

TEST(Quadtree, AQuadrantSplitsAtMoreThanNineItems) {
    // Nine boxes stay together in one child; the tenth goes past splitThreshold, so that child
    // splits and hands its boxes to grandchildren.
    const Bounds lowerRight = quadrantsOf(root)[3];
    const Quadtree nine = treeOf(spreadInside(lowerRight, 9));
    EXPECT_EQ(nine.nodesUsed(), 2u);
    EXPECT_EQ(nine.nodes[1].itemCount, 9u);

    const Quadtree ten = treeOf(spreadInside(lowerRight, 10));
    EXPECT_GT(ten.nodesUsed(), 2u);
    // Every spread box fits a grandchild quadrant, and a node that splits passes items that fit
    // none of its quadrants to its ancestors, not to itself.
    EXPECT_EQ(ten.nodes[1].itemCount, 0u) << "the split node keeps no item of its own";
    EXPECT_EQ(ten.nodes[0].itemCount, 0u);
    EXPECT_TRUE(ten.overflow.empty());
}

TEST(Quadtree, StraddlersOfASplitChildGoToAncestorsWithRoomThenOverflow) {
    // Child 3 of the root is split; its centre lines cross at (50, 50).
    std::vector<Bounds> boxes = spreadInside(quadrantsOf(root)[3], 10);
    // The ten spread boxes split child 3 (node 1); the 32 boxes at 49..51 straddle node 1's centre
    // lines, skip it and climb to the root, which takes 30 and leaves the last 2 to overflow.
    // Items are placed in index order, so item 10 lands in the root and item 41 overflows.
    const size_t straddlers = 32;
    for (size_t i = 0; i < straddlers; ++i) {
        boxes.push_back(box(49, 49, 51, 51));
    }
    const Quadtree tree = treeOf(boxes);
    EXPECT_EQ(tree.nodes[0].itemCount, 30u) << "the root holds what its split child cannot";
    EXPECT_EQ(tree.overflow.size(), 2u);
    EXPECT_EQ(tree.nodes[1].itemCount, 0u);
    EXPECT_EQ(tree.itemNodes[10], 0u);
    EXPECT_EQ(tree.itemNodes[10 + straddlers - 1], noNode);
}

TEST(Quadtree, RefreshClimbsOutOfALeftNodeAndKeepsItemLists) {
    std::vector<Bounds> boxes = spreadInside(quadrantsOf(root)[3], 10);
    // Refresh moves body 1 into the upper left quadrant and body 2 beyond the root, and leaves
    // body 0 where it was.
    Quadtree tree = treeOf(boxes);
    const uint32_t leafOfBody0 = tree.itemNodes[0];
    const uint32_t leafOfBody1 = tree.itemNodes[1];
    boxes[1] = box(-50, -50, -48, -48);
    boxes[2] = box(300, 300, 302, 302);
    tree.refresh(boxes);
    EXPECT_TRUE(tree.validate());

    EXPECT_EQ(tree.itemNodes[0], leafOfBody0);
    // A moved item climbs from its node until a node holds it strictly inside; the root holds
    // (-50, -50, -48, -48), so it stops there.
    EXPECT_EQ(tree.itemNodes[1], 0u) << "climbs to the root, which holds it strictly inside";
    EXPECT_EQ(tree.itemNodes[2], noNode);
    ASSERT_EQ(tree.overflow.size(), 1u);
    EXPECT_EQ(tree.overflow[0].entity, Entity{2});
    const QuadtreeNode& leaf = tree.nodes[leafOfBody1];
    // Only the first itemCount entries of a node's list are live.
    const auto* end = leaf.items.begin() + leaf.itemCount;
    EXPECT_NE(std::find(leaf.items.begin(), end, 1u), end) << "still listed in its old node";
    // Refresh rewrites itemNodes only; node item lists keep what the last rebuild put in them.
    EXPECT_EQ(tree.nodes[0].itemCount, 0u) << "and not listed in its new one";
}

TEST(Quadtree, RefreshClimbsOutOfAFullNodeAndLeavesOverflowEntriesAlone) {
    std::vector<Bounds> boxes = spreadInside(quadrantsOf(root)[3], 10);
    for (size_t i = 0; i < 32; ++i) {
        boxes.push_back(box(49, 49, 51, 51));
    }
    // Items 10..39 fill the root and items 40 and 41 are in overflow, as in the straddler test
    // above.
    Quadtree tree = treeOf(boxes);
    ASSERT_EQ(tree.overflow.size(), 2u);
    // Body 41 is one of the two overflow entries; moving it shows refresh does not re-read
    // overflowed boxes.
    boxes[41] = box(-60, 60, -58, 62);
    tree.refresh(boxes);
    EXPECT_TRUE(tree.validate());

    // The root holds 30 items, so each of them climbs out although it lies inside.
    for (uint32_t item = 10; item < 40; ++item) {
        EXPECT_EQ(tree.itemNodes[item], noNode) << item;
    }
    // The 2 old entries plus the 30 items that left the full root, with body 41 still counted
    // once.
    EXPECT_EQ(tree.overflow.size(), 2u + 30u);
    const auto entry41 = std::find_if(tree.overflow.begin(), tree.overflow.end(),
                                      [](const OverflowEntry& entry) { return entry.entity == Entity{41}; });
    ASSERT_NE(entry41, tree.overflow.end());
    EXPECT_TRUE(sameRect(entry41->box, box(49, 49, 51, 51))) << "an overflow entry keeps its old rectangle";
}

// The distribution written the plain way, with four fresh rows per split,
// to check that partitioning one order array in place sorts items the same.
struct RowsPerSplitTree {
    // Indexed by item; each box is what liesStrictlyInside tests against the quadrants.
    std::vector<Bounds> boxes;
    std::vector<QuadtreeNode> nodes;
    // noNode for an item in overflow.
    std::vector<uint32_t> itemNodes;
    // Item indices in the order they overflowed, compared with the tree's overflow entities.
    std::vector<uint32_t> overflow;

    // Starts from a root node alone and inserts every index in ascending order, so nodes get their
    // numbers in the order the recursion creates them.
    explicit RowsPerSplitTree(std::vector<Bounds> items)
        : boxes(std::move(items)), itemNodes(boxes.size(), noNode) {
        nodes.push_back({});
        nodes[0].rect = root;
        std::vector<uint32_t> all(boxes.size());
        std::iota(all.begin(), all.end(), 0u);
        insert(0, all);
    }

    // Items fitting no quadrant of `node` go to the nearest ancestor below capacity, else to
    // overflow; the rest make children for non-empty quadrants only, in quadrant order, and a
    // crowded child recurses before the next child is made, so nodes are numbered depth first.
    void insert(uint32_t node, const std::vector<uint32_t>& given) {
        std::array<std::vector<uint32_t>, 4> rows;
        const auto quadrants = quadrantsOf(nodes[node].rect);
        for (const uint32_t item : given) {
            // The first quadrant in index order that holds the box wins, which decides where boxes
            // fitting more than one quadrant, such as inverted ones, go.
            const auto fits = std::find_if(quadrants.begin(), quadrants.end(), [&](const Bounds& q) {
                return liesStrictlyInside(boxes[item], q);
            });
            if (fits != quadrants.end()) {
                rows[static_cast<size_t>(fits - quadrants.begin())].push_back(item);
                continue;
            }
            // The search starts at the parent because a node being split keeps no items; at the
            // root the parent is noNode and the item overflows.
            uint32_t p = nodes[node].parent;
            // Full ancestors are skipped, so items climb past a full root's children straight to
            // overflow.
            while (p != noNode && nodes[p].itemCount == QuadtreeNode::capacity) {
                p = nodes[p].parent;
            }
            itemNodes[item] = p;
            if (p == noNode) {
                overflow.push_back(item);
            } else {
                nodes[p].items[nodes[p].itemCount++] = item;
            }
        }
        for (size_t q = 0; q < 4; ++q) {
            if (rows[q].empty()) {
                continue;
            }
            const auto child = static_cast<uint32_t>(nodes.size());
            nodes.push_back({});
            nodes[child].parent = node;
            nodes[child].rect = quadrants[q];
            nodes[node].children[q] = child;
            // Only more than splitThreshold items split again; exactly splitThreshold items stay
            // in a leaf, as the nine-box test expects.
            if (rows[q].size() > Quadtree::splitThreshold) {
                insert(child, rows[q]);
            } else {
                for (const uint32_t item : rows[q]) {
                    nodes[child].items[nodes[child].itemCount++] = item;
                    itemNodes[item] = child;
                }
            }
        }
    }
};

// The tree of `boxes` is the one the plain way builds: the same nodes, the
// same items in each node's list, the same overflow list.
void expectSameDistribution(const std::vector<Bounds>& boxes, const std::string& what) {
    const Quadtree tree = treeOf(boxes);
    const RowsPerSplitTree expected(boxes);
    // ASSERT stops before the loop indexes past the tree's nodes.
    ASSERT_EQ(tree.nodesUsed(), expected.nodes.size()) << what;
    for (size_t i = 0; i < expected.nodes.size(); ++i) {
        const QuadtreeNode& node = tree.nodes[i];
        const QuadtreeNode& want = expected.nodes[i];
        EXPECT_EQ(node.parent, want.parent) << what << " node " << i;
        EXPECT_EQ(node.children, want.children) << what << " node " << i;
        EXPECT_TRUE(sameRect(node.rect, want.rect)) << what << " node " << i;
        // The item lists are compared only over the live prefix, which needs equal counts first.
        ASSERT_EQ(node.itemCount, want.itemCount) << what << " node " << i;
        EXPECT_TRUE(std::equal(node.items.begin(), node.items.begin() + node.itemCount, want.items.begin()))
            << what << " node " << i;
    }
    EXPECT_EQ(tree.itemNodes, expected.itemNodes) << what;
    ASSERT_EQ(tree.overflow.size(), expected.overflow.size()) << what;
    for (size_t i = 0; i < expected.overflow.size(); ++i) {
        EXPECT_EQ(tree.overflow[i].entity, Entity{expected.overflow[i]}) << what;
    }
}

// Boxes whose sides lie on the split lines of the first seven levels, one
// float step beside them, at and beyond the root's sides, tiny and huge, in
// crowds that split deep; and a few inverted, infinite and NaN boxes.
TEST(Quadtree, EdgeBoxesAreDistributedAsThePlainWayDistributesThem) {
    // Root edges, lines beyond them, and 0, the root's centre.
    std::vector<float> values{-100, 100, -150, 150, 0};
    for (int level = 1; level <= 7; ++level) {
        const float step = 200.0f / static_cast<float>(1 << level);
        for (int k = 1; k < (1 << level); k += 2) {
            const float line = -100 + step * static_cast<float>(k);
            values.insert(values.end(), {line, std::nextafter(line, -1000.0f), std::nextafter(line, 1000.0f),
                                         line - 0.001f, line + 0.001f, line + step * 0.5f});
        }
    }
    for (const uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
        std::uniform_real_distribution<float> tiny(0.0f, 0.01f);
        std::vector<Bounds> boxes;
        for (size_t i = 0; i < 1500; ++i) {
            float x0 = values[pick(random)];
            float y0 = values[pick(random)];
            // Every third box is tiny, under 0.01 on each side at a chosen value; min and max
            // ordering keeps all random boxes uninverted, so inverted ones come only from the list
            // below.
            float x1 = i % 3 == 0 ? x0 + tiny(random) : values[pick(random)];
            float y1 = i % 3 == 0 ? y0 + tiny(random) : values[pick(random)];
            boxes.push_back(box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)));
        }
        // The whole plane, an infinite side, a NaN, inverted boxes, a box just inside the root,
        // boxes partly outside, and boxes sharing the root's edges.
        for (const Bounds& odd :
             {box(-inf, -inf, inf, inf), box(10, 10, inf, 20), box(nan, 10, 20, 20), box(30, 30, 20, 20),
              box(-40, 60, -60, 70), box(-99, -99, 99, 99), box(-150, 10, -60, 20), box(-100, -50, -60, -40),
              box(50, -150, 60, -110), box(60, 60, 100, 70), box(60, 60, 150, 70)}) {
            boxes.push_back(odd);
        }
        expectSameDistribution(boxes, "seed " + std::to_string(seed));
    }
}

// An inverted box (a negative scale on both axes) fits the quadrants around
// its max corner ever deeper, down to a quadrant a float step wide that
// halving no longer makes smaller.
TEST(Quadtree, ManyEqualInvertedBoxesStopTheSplitsWhereHalvingEnds) {
    // 10 equal boxes pass the split threshold and 40 pass a node's 30 items, so splitting stops on
    // its own and pushes items up.
    for (const size_t count : {10u, 40u}) {
        const Quadtree tree = treeOf(std::vector<Bounds>(count, box(30, 30, 20, 20)));
        size_t held = 0;
        for (size_t n = 0; n < tree.nodesUsed(); ++n) {
            held += tree.nodes[n].itemCount;
        }
        // No item is lost: each is either listed in some node or overflowed.
        EXPECT_EQ(held + tree.overflow.size(), count) << count;
        const uint32_t deepest = tree.itemNodes[0];
        ASSERT_NE(deepest, noNode) << count;
        // The deepest node's rect equals its parent's, the point where halving no longer shrinks
        // it and the recursion must end.
        EXPECT_TRUE(sameRect(tree.nodes[deepest].rect, tree.nodes[tree.nodes[deepest].parent].rect)) << count;
        EXPECT_LE(tree.nodes[deepest].itemCount, QuadtreeNode::capacity) << count;
    }
}

TEST(Quadtree, DistributionMatchesFourRowsPerSplit) {
    for (const size_t count : {50u, 500u, 3000u}) {
        // The seed comes from the count, so each size reproduces the same boxes.
        std::mt19937 random(static_cast<uint32_t>(count));
        // Clusters around a few points, centre lines included, force deep splits and pushed-up items.
        const std::array<Vector2, 4> clusters{Vector2{0, 0}, Vector2{50, 50}, Vector2{-37.5f, 12.5f},
                                              Vector2{80, -80}};
        std::normal_distribution<float> spread(0.0f, 6.0f);
        std::uniform_real_distribution<float> size(0.1f, 3.0f);
        std::vector<Bounds> boxes;
        for (size_t i = 0; i < count; ++i) {
            const Vector2 at = clusters[i % clusters.size()];
            const float x = at.x + spread(random);
            const float y = at.y + spread(random);
            boxes.push_back(box(x, y, x + size(random), y + size(random)));
        }
        expectSameDistribution(boxes, std::to_string(count) + " boxes");
        const Quadtree tree = treeOf(boxes);
        // A non-empty root list shows items were pushed up, so the comparison covered that path.
        EXPECT_GT(tree.nodes[0].itemCount, 0u) << count << ": the case of items pushed up is exercised";
    }
}

} // namespace
} // namespace zvz
