#include "physics/narrow-phase.hpp"
#include "physics/quadtree.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Many more pairs than the table first holds, met in both orders, with
// handles that differ only in their version.
TEST(RepeatedPairs, APairIsFirstMetOncePerNarrowPhaseInEitherOrder) {
    const Quadtree tree;
    RepeatedPairs repeats;
    for (int phase = 0; phase < 2; ++phase) {
        repeats.begin(tree);
        for (uint32_t i = 0; i < 300; ++i) {
            EXPECT_TRUE(repeats.firstMeeting(Entity::make(i, 0), Entity::make(i + 1, 0))) << i;
            EXPECT_TRUE(repeats.firstMeeting(Entity::make(i, 1), Entity::make(i + 1, 0))) << i;
        }
        for (uint32_t i = 0; i < 300; ++i) {
            EXPECT_FALSE(repeats.firstMeeting(Entity::make(i + 1, 0), Entity::make(i, 0))) << i;
            EXPECT_FALSE(repeats.firstMeeting(Entity::make(i, 1), Entity::make(i + 1, 0))) << i;
            EXPECT_FALSE(repeats.firstMeeting(Entity::make(i, 0), Entity::make(i, 0)))
                << "a body never meets itself";
        }
        repeats.end(tree);
    }
}

} // namespace
} // namespace zvz
