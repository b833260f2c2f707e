/*
 * Tests the delay device, which repeats each signal it reads to its targets after its delay.
 * addDelay builds one with a given delay, a target list and an empty queue. outputs ticks the
 * world and records every signal the target receives, with the step index and clock. The tests
 * check that the spacing between inputs is kept, that a press comes out as an on-then-off pulse,
 * and that a zero delay forwards in the step it reads.
 */
#include "devices/delay-device.hpp"
#include "devices/device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// The queue starts empty; DelayDevice::init is handed to the world for setting up the device.
Entity addDelay(DeviceWorld& world, float delay, std::vector<EntityReference> targets) {
    return world.addDevice(deviceId, AnimationSheet::delayDevice, "off",
                           DelayDevice{.activates = std::move(targets), .delay = delay, .queue = {}},
                           DelayDevice::init);
}

struct Output {
    // Counted from zero within one outputs call, so differences between entries are step counts.
    int step;
    SignalKind kind;
    double clock;
};

// What the target was sent in the next `steps` steps, by step and clock.
std::vector<Output> outputs(DeviceWorld& world, Entity target, int steps) {
    std::vector<Output> seen;
    for (int step = 0; step < steps; ++step) {
        world.tick();
        // Only ticks in which the target received something are recorded.
        if (const std::optional<SignalKind> sent = world.sentTo(target)) {
            seen.push_back({step, *sent, world.clock});
        }
    }
    return seen;
}

TEST(DelayDevice, RepeatsEachSignalItsDelayLaterKeepingTheSpacing) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity delay = addDelay(world, 1.5f, {reference(targetId)});
    world.tick();
    EXPECT_EQ(world.animationOf(delay), "off");
    world.arrive(delay, on);
    world.tick();
    // arrivedAt is the clock after the tick that read on. Off arrives before the next tick, one
    // step later, so the outputs should keep that one-step gap.
    const double arrivedAt = world.clock;
    world.arrive(delay, off);
    const std::vector<Output> seen = outputs(world, target, 200);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, on);
    EXPECT_EQ(seen[1].kind, off);
    EXPECT_EQ(seen[1].step, seen[0].step + 1) << "consecutive in, consecutive out";
    // With a 1.5 s delay, on must leave in the first step at or past arrivedAt + 1.5, and at most
    // 0.01 after it.
    EXPECT_GE(seen[0].clock, arrivedAt + 1.5) << "the first step at or past 1.5 s later";
    EXPECT_LT(seen[0].clock - 0.01, arrivedAt + 1.5);
}

TEST(DelayDevice, APressComesOutAsAPulseOfTheDelayAndOneStep) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity delay = addDelay(world, 0.5f, {reference(targetId)});
    world.tick();
    // No tick follows, so the press is read in the first tick of outputs.
    world.arrive(delay, press);
    const std::vector<Output> seen = outputs(world, target, 200);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, on);
    EXPECT_EQ(seen[1].kind, off);
    EXPECT_NEAR(seen[1].step - seen[0].step, 51, 1)
        << "0.5 s and one step, give or take the clock's rounding";
    EXPECT_EQ(world.animationOf(delay), "off");
}

TEST(DelayDevice, ADelayOfZeroRepeatsInTheStepItReads) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity delay = addDelay(world, 0.0f, {reference(targetId)});
    expectSignalTable(world, delay, target,
                            {{std::nullopt, "off", std::nullopt}, {on, "on", on}, {off, "off", off}});
    // A zero delay forwards at once and leaves nothing queued.
    EXPECT_TRUE(world.registry.get<DelayDevice>(delay).queue.empty());

    // A second world with an empty target list, checking the animation alone.
    DeviceWorld lonely;
    const Entity lamp = addDelay(lonely, 0.0f, {});
    lonely.tick();
    lonely.arrive(lamp, on);
    lonely.tick();
    EXPECT_EQ(lonely.animationOf(lamp), "on") << "no targets, the animation still follows";
}

} // namespace
} // namespace zvz
