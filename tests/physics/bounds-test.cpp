/*
 * Tests the axis-aligned box helpers. boxContact reports a contact only for a strict overlap. Its
 * normal lies on the axis of smaller overlap and points from self toward the other box's side, and
 * its depth is that overlap. A tie picks the vertical axis, and equal centres give a zero normal.
 * A second test checks that the rule without its NaN check matches the full rule on every strictly
 * overlapping pair, over inverted, infinite and NaN boxes. A third covers the strict inside,
 * strict overlap and finiteness tests.
 */
#include "physics/bounds.hpp"
#include "physics/exact-values.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::box;

TEST(BoxContact, NormalOnTheAxisOfSmallerOverlapAndVerticalOnATie) {
    // `normal` and `depth` are read only when `hit` is true.
    struct Case {
        const char* name;
        Bounds other;
        bool hit;
        Vector2 normal;
        float depth;
    };
    const Bounds self = box(0, 0, 10, 10);
    // Worked case "standing on it": the x overlap is min(10,15)-max(0,-5) = 10 and the y overlap
    // is min(10,25)-max(0,9) = 1. Y is smaller, so the normal is (0,1) with depth 1. Shared edges
    // overlap by 0, which is not strict, so they give no contact.
    const std::vector<Case> cases{
        {"shares the right edge", box(10, 0, 20, 10), false, {}, 0},
        {"shares the bottom edge", box(0, 10, 10, 20), false, {}, 0},
        {"one pixel into the right", box(9, 0, 19, 10), true, {1, 0}, 1},
        {"one pixel into the left", box(-9, 0, 1, 10), true, {-1, 0}, 1},
        {"standing on it", box(-5, 9, 15, 25), true, {0, 1}, 1},
        {"hanging above", box(2, -8, 8, 2), true, {0, -1}, 2},
        {"equal overlaps give a vertical normal", box(7, 7, 17, 17), true, {0, 1}, 3},
        {"equal overlaps above and left", box(-7, -7, 3, 3), true, {0, -1}, 3},
        {"same centre", box(2, 2, 8, 8), true, {0, 0}, 6},
        {"far away", box(50, 50, 60, 60), false, {}, 0},
        {"NaN corner", box(NAN, 0, 5, 5), false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto contact = boxContact(self, c.other);
        // ASSERT rather than EXPECT, since the lines below dereference `contact` and need it
        // present whenever `c.hit` is set.
        ASSERT_EQ(contact.has_value(), c.hit) << c.name;
        if (c.hit) {
            EXPECT_EQ(contact->normal.x, c.normal.x) << c.name;
            EXPECT_EQ(contact->normal.y, c.normal.y) << c.name;
            EXPECT_EQ(contact->depth, c.depth) << c.name;
        }
    }
}

// The rule without its NaN test, for boxes past the strict test, gives what
// the full rule gives, over boxes with a NaN or an infinity in each place and
// inverted boxes; the full rule still refuses a NaN that std::min or
// std::max would drop.
TEST(BoxContact, StrictRuleAgreesWithTheFullRuleOnEveryPair) {
    // Includes inverted boxes, whose min exceeds their max, and boxes with infinite corners; the
    // loop below adds four more, each with NaN in a different coordinate.
    std::vector<Bounds> boxes{box(0, 0, 10, 10), box(9, 0, 19, 10),       box(2, -8, 8, 2),
                              box(7, 7, 17, 17), box(2, 2, 8, 8),         box(5, 5, -5, -5),
                              box(6, 3, 4, 12),  box(-INFINITY, 0, 5, 5), box(0, 0, INFINITY, INFINITY)};
    for (int corner = 0; corner < 4; ++corner) {
        Bounds withNaN = box(1, 1, 9, 9);
        float* coordinates[] = {&withNaN.min.x, &withNaN.min.y, &withNaN.max.x, &withNaN.max.y};
        *coordinates[corner] = NAN;
        boxes.push_back(withNaN);
    }
    // Two empty results match; two present ones match only when normal and depth compare equal.
    const auto same = [](const std::optional<BoxContact>& a, const std::optional<BoxContact>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->normal.x == b->normal.x && a->normal.y == b->normal.y && a->depth == b->depth));
    };
    for (const Bounds& self : boxes) {
        for (const Bounds& other : boxes) {
            // The full rule as boxContact should apply it: overlapContact gated by the strict
            // overlap test.
            const std::optional<BoxContact> full =
                overlapsStrictly(self, other) ? overlapContact(self, other) : std::nullopt;
            EXPECT_TRUE(same(boxContact(self, other), full));
            // The NaN-free rule is compared only where the strict test passes, since it is meant
            // only for those pairs.
            if (overlapsStrictly(self, other)) {
                EXPECT_TRUE(same(strictOverlapContact(self, other), overlapContact(self, other)));
            }
        }
    }
    // max(0, NaN) is 0 and min(10, NaN) is 10: only the NaN test refuses these.
    EXPECT_FALSE(overlapContact(box(0, 0, 10, 10), box(NAN, 0, 5, 5)).has_value());
    EXPECT_FALSE(overlapContact(box(0, 0, 10, 10), box(2, 2, NAN, 8)).has_value());
}

TEST(Bounds, StrictInsideAndOverlap) {
    const Bounds outer = box(0, 0, 100, 100);
    EXPECT_TRUE(liesStrictlyInside(box(1, 1, 99, 99), outer));
    // A shared edge at x = 0 is not strictly inside.
    EXPECT_FALSE(liesStrictlyInside(box(0, 1, 50, 50), outer));
    EXPECT_FALSE(liesStrictlyInside(box(1, 1, 100, 50), outer));
    EXPECT_TRUE(overlapsStrictly(box(99, 99, 200, 200), outer));
    // Touching along x = 100 is not a strict overlap.
    EXPECT_FALSE(overlapsStrictly(box(100, 0, 200, 100), outer));
    EXPECT_FALSE(isFinite(box(0, 0, INFINITY, 1)));
}

} // namespace
} // namespace zvz
