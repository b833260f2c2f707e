#include "save/device-step-clock.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace zvz {
namespace {

// The clock run one addition a step, as the game's loop runs it.
struct SteppedClock {
    double time;
    double stepLength;
    uint64_t steps = 0;

    void stepTo(uint64_t count) {
        for (; steps < count; ++steps) {
            time += stepLength;
        }
    }
};

struct Clock {
    double next;
    double stepLength;
};

// Game clocks of every size, and step lengths that are no power of two,
// that round, or that sit exactly halfway between two doubles of the clock.
const Clock clocks[] = {
    {0.0, 0.01},
    {0.01, 0.01},
    {3600.0 + 0.01, 0.01},
    {1e6 + 0.37, 0.01},
    {1048575.995, 0.01},
    {0.999999, 1.0 / 60.0},
    {123.456, 0.3},
    {7.0, 1.0 / 3.0},
    {0.0, 0.0078125},
    {1.0, 3.0 * 0x1p-53},
    {1.0 + 0x1p-52, 5.0 * 0x1p-53},
    {0x1p30, 0.01},
    {0.0, 4.9406564584124654e-324},
};

// Every count up to the longest a save holds exactly: the first ones, some
// on either side of each power of ten, and random ones, each checked
// against one walk of the stepped clock.
std::vector<uint64_t> countsToCheck() {
    std::vector<uint64_t> counts;
    for (uint64_t count = 0; count < 300; ++count) {
        counts.push_back(count);
    }
    for (uint64_t power = 1000; power <= exactStepLimit; power *= 10) {
        for (uint64_t near = power - 3; near <= power + 3 && near <= exactStepLimit; ++near) {
            counts.push_back(near);
        }
    }
    std::mt19937_64 random(69);
    std::uniform_int_distribution<uint64_t> anyCount(0, exactStepLimit);
    for (int drawn = 0; drawn < 2000; ++drawn) {
        counts.push_back(anyCount(random));
    }
    std::ranges::sort(counts);
    return counts;
}

TEST(DeviceStepClockTest, ATimeAndAStepCountGoBothWaysAsTheSteppedClockDoes) {
    const std::vector<uint64_t> counts = countsToCheck();
    for (const Clock& clock : clocks) {
        const DeviceStepClock device{.next = clock.next, .stepLength = clock.stepLength};
        const DeviceStepCounter counter(device);
        SteppedClock stepped{.time = clock.next, .stepLength = clock.stepLength};
        double before = -std::numeric_limits<double>::infinity();
        for (const uint64_t count : counts) {
            if (count > 0) {
                stepped.stepTo(count - 1);
                before = stepped.time;
            }
            stepped.stepTo(count);
            const double time = stepped.time;
            const std::string where =
                fmt::format("from {:a} by {:a}, step {}", clock.next, clock.stepLength, count);
            ASSERT_EQ(timeOfStep(device, count), time) << where;
            ASSERT_EQ(counter.timeOfStep(count), time) << where;
            // The first step whose time reaches a time: its own, the double
            // just below it, one between it and the one before; a time more
            // steps away than a save holds exactly is only estimated.
            for (const double until : {time, std::nextafter(time, before), before + (time - before) / 2}) {
                const bool exact =
                    (until - clock.next) / clock.stepLength <= static_cast<double>(exactStepLimit);
                if (exact && (count == 0 ? until == time : before < until && until <= time)) {
                    ASSERT_EQ(stepsUntil(device, until), count) << where << " until " << until;
                    ASSERT_EQ(counter.stepsUntil(until), count) << where << " until " << until;
                }
            }
        }
    }
}

TEST(DeviceStepClockTest, ATimeThatIsNotAheadIsReachedAtOnce) {
    const DeviceStepClock clock{.next = 50.0, .stepLength = 0.01};
    for (const double until : {50.0, 49.99, -1.0, -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(stepsUntil(clock, until), 0u) << until;
    }
}

// A step too short to move the clock at all leaves a later time never
// reached, however close it is.
TEST(DeviceStepClockTest, AClockTooLargeForItsStepNeverReachesALaterTime) {
    const DeviceStepClock clock{.next = 0x1p53, .stepLength = 0.9};
    EXPECT_EQ(stepsUntil(clock, 0x1p53 + 2.0), stepCap);
    EXPECT_EQ(timeOfStep(clock, exactStepLimit), 0x1p53);
    const DeviceStepCounter counter(clock);
    EXPECT_EQ(counter.stepsUntil(0x1p53 + 2.0), stepCap);
    EXPECT_EQ(counter.stepsUntil(0x1p53), 0u);
}

} // namespace
} // namespace zvz
