#include "physics/bounds.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

Bounds box(float minX, float minY, float maxX, float maxY) {
    return {{minX, minY}, {maxX, maxY}};
}

TEST(BoxContact, NormalOnTheAxisOfSmallerOverlapAndVerticalOnATie) {
    struct Case {
        const char* name;
        Bounds other;
        bool hit;
        Vector2 normal;
        float depth;
    };
    const Bounds self = box(0, 0, 10, 10);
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
        ASSERT_EQ(contact.has_value(), c.hit) << c.name;
        if (c.hit) {
            EXPECT_EQ(contact->normal.x, c.normal.x) << c.name;
            EXPECT_EQ(contact->normal.y, c.normal.y) << c.name;
            EXPECT_EQ(contact->depth, c.depth) << c.name;
        }
    }
}

TEST(Bounds, StrictInsideAndOverlap) {
    const Bounds outer = box(0, 0, 100, 100);
    EXPECT_TRUE(liesStrictlyInside(box(1, 1, 99, 99), outer));
    EXPECT_FALSE(liesStrictlyInside(box(0, 1, 50, 50), outer));
    EXPECT_FALSE(liesStrictlyInside(box(1, 1, 100, 50), outer));
    EXPECT_TRUE(overlapsStrictly(box(99, 99, 200, 200), outer));
    EXPECT_FALSE(overlapsStrictly(box(100, 0, 200, 100), outer));
    EXPECT_FALSE(isFinite(box(0, 0, INFINITY, 1)));
}

} // namespace
} // namespace zvz
