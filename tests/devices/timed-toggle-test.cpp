/*
 * Tests the timed toggle: an activation turns its target on, shows "on", plays Toggle.wav and
 * starts a timer on the game clock. The first step at or past the set time turns the target off
 * with ToggleOff.wav. A second activation ends it at once, leaving the timer as it was.
 */
#include "devices/device-world.hpp"
#include "devices/timed-toggle.hpp"
#include "state-machine/state-timer.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// Every toggle here targets the probe under targetId and starts on the "off" animation with its
// init state.
Entity addTimedToggle(DeviceWorld& world, float time) {
    return world.addDevice(deviceId, AnimationSheet::timedToggle, "off",
                           TimedToggleDevice{.activates = {reference(targetId)}, .time = time},
                           TimedToggle::init);
}

TEST(TimedToggle, HoldsItsTargetsOnForItsTimeOnTheGameClock) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity toggle = addTimedToggle(world, 4.0f);
    world.tick();
    EXPECT_EQ(world.updateOf(toggle), TimedToggle::waitingState);
    EXPECT_EQ(world.sentTo(target), std::nullopt);
    world.arrive(toggle, press);
    world.tick();
    const double activatedAt = world.clock;
    EXPECT_EQ(world.sentTo(target), on);
    EXPECT_EQ(world.animationOf(toggle), "on");
    int steps = 0;
    // The cap of 1000 ticks keeps the loop finite if the off never comes.
    while (world.sentTo(target) != off && steps < 1000) {
        world.tick();
        ++steps;
    }
    EXPECT_GE(world.clock, activatedAt + 4.0);
    // Together with the check above, this pins the off to the first tick whose clock reaches the
    // activation time plus 4, given ticks of 0.01 s.
    EXPECT_LT(world.clock - 0.01, activatedAt + 4.0) << "the first step at or past its end";
    EXPECT_EQ(world.animationOf(toggle), "off");
    EXPECT_EQ(world.sounds(), (std::vector<std::string>{"Toggle.wav", "ToggleOff.wav"}));
}

TEST(TimedToggle, ASecondActivationEndsItAtOnceAndLeavesTheTimer) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity toggle = addTimedToggle(world, 4.0f);
    expectSignalTable(world, toggle, target,
                            {
                                {std::nullopt, "off", std::nullopt},
                                {on, "on", on},
                                {std::nullopt, "on", std::nullopt},
                            });
    // The timer is copied here so the check below can show that the early off leaves its until
    // unchanged.
    const StateTimer timer = world.registry.get<StateTimer>(toggle);
    expectSignalTable(world, toggle, target, {{press, "off", off}});
    EXPECT_EQ(world.registry.get<StateTimer>(toggle).until, timer.until);
    EXPECT_EQ(world.updateOf(toggle), TimedToggle::waitingState);
}

TEST(TimedToggle, ATimeOfZeroTurnsOffInTheNextStep) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    // With a time of zero the timer is already due one tick after the press.
    const Entity toggle = addTimedToggle(world, 0.0f);
    expectSignalTable(
        world, toggle, target,
        {{std::nullopt, "off", std::nullopt}, {press, "on", on}, {std::nullopt, "off", off}});
}

} // namespace
} // namespace zvz
