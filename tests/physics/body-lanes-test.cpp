/*
 * Tests BodyLanes, a set of named lanes whose slots are stored in blocks of 64 values. The tests
 * pin the starting state of two blocks and length zero, and the exact indexes at which growAllFor
 * grows every lane together, along with the capacity each growth reaches. They check that growth
 * keeps earlier values at slot i % 64 of block i / 64. They also check that validate rejects lanes
 * whose capacities or lengths differ and prints the mismatch to stderr.
 */
#include "physics/body-lanes.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(BodyLanes, StartWithTwoBlocksAndNoLength) {
    BodyLanes lanes;
    for (const LaneList& lane : lanes.lanes) {
        EXPECT_EQ(lane.capacity(), 2u);
        EXPECT_EQ(lane.length(), 0u);
    }
    EXPECT_TRUE(lanes.validate());
}

TEST(BodyLanes, GrowthInIncreasingIndexOrder) {
    // Index at which the lanes grow, and the capacity in blocks they grow to.
    const std::vector<std::pair<uint32_t, size_t>> growths{
        {127, 5}, {319, 10}, {639, 17}, {1087, 28}, {1791, 44}, {2815, 68},
    };
    BodyLanes lanes;
    size_t next = 0;
    // Every index from 0 to 2815 is offered in order. growAllFor must return true exactly at the
    // listed indexes, and lane 0's capacity must change only there. For example, with 2 blocks,
    // indexes 0 to 126 leave it alone and 127 takes it to 5.
    for (uint32_t index = 0; index <= 2815; ++index) {
        const size_t before = lanes.lanes[0].capacity();
        const bool moved = lanes.growAllFor(index);
        const size_t after = lanes.lanes[0].capacity();
        if (next < growths.size() && index == growths[next].first) {
            EXPECT_TRUE(moved) << index;
            EXPECT_EQ(after, growths[next].second) << index;
            ++next;
        } else {
            EXPECT_FALSE(moved) << index;
            EXPECT_EQ(after, before) << index;
        }
        EXPECT_TRUE(lanes.validate());
    }
    EXPECT_EQ(next, growths.size());
}

TEST(BodyLanes, FirstBodyGrowsByItsIndexAlone) {
    // Each case starts from fresh lanes. Even when nothing grows, growAllFor leaves every lane's
    // length equal to its capacity, so index 0 gives length 2. A single large index such as 5000
    // jumps straight to 119 blocks.
    const std::vector<std::tuple<uint32_t, bool, size_t>> cases{
        {0, false, 2}, {63, false, 2}, {126, false, 2}, {127, true, 5}, {5000, true, 119},
    };
    for (const auto& [index, moves, capacity] : cases) {
        BodyLanes lanes;
        EXPECT_EQ(lanes.growAllFor(index), moves) << index;
        for (const LaneList& lane : lanes.lanes) {
            EXPECT_EQ(lane.capacity(), capacity) << index;
            EXPECT_EQ(lane.length(), capacity) << index;
        }
    }
}

TEST(BodyLanes, GrowthKeepsTheValuesOfEarlierSlots) {
    BodyLanes lanes;
    // positionPtrs touches only the two position lanes, giving them length 2 while velocityX stays
    // at 0. Index 70 falls in block 1 at value 6.
    auto [x, y] = lanes.positionPtrs(70);
    *x = 1.5f;
    *y = -2.5f;
    EXPECT_EQ(lanes[Lane::positionX].length(), 2u);
    EXPECT_EQ(lanes[Lane::velocityX].length(), 0u);
    // Growing to fit index 1000 must carry slot 70's values over into the new blocks.
    lanes.growAllFor(1000);
    EXPECT_EQ(*lanes[Lane::positionX].slot(70), 1.5f);
    EXPECT_EQ(*lanes[Lane::positionY].slot(70), -2.5f);
    // Slot i is value i % 64 of block i / 64.
    EXPECT_EQ(lanes[Lane::positionX].slot(70), &lanes[Lane::positionX].blocks()[1].values[6]);
    EXPECT_TRUE(lanes.validate());
}

TEST(BodyLanes, LanesOfUnequalLengthsFailValidation) {
    BodyLanes lanes;
    // Only the velocity lanes get length 2, so lane 3 disagrees with lane 0's length of 0, and the
    // message names those two lanes.
    lanes.velocityPtrs(5);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lanes.validate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: body lanes: lane 3 has capacity 2 and length 2, lane 0 2 and 0\n");
}

} // namespace
} // namespace zvz
