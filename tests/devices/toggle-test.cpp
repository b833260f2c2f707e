/*
 * Tests the toggle with a single target. Each on or press flips its state, sends the new level and
 * plays Toggle.wav or ToggleOff.wav, while an off changes nothing. A restored state shows in the
 * animation at once, without signalling the target or playing a sound.
 */
#include "devices/device-world.hpp"
#include "devices/toggle.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// The state field starts in line with initialState, while every toggle starts on the "Off"
// animation and its init state.
Entity addToggle(DeviceWorld& world, bool initialState) {
    return world.addDevice(deviceId, AnimationSheet::toggle, "Off",
                           ToggleDevice{.activates = reference(targetId),
                                        .initialState = initialState,
                                        .state = initialState ? ToggleState::on : ToggleState::off},
                           Toggle::init);
}

TEST(Toggle, EachActivationFlipsItAndSendsTheNewLevelWithItsSound) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity toggle = addToggle(world, false);
    expectSignalTable(world, toggle, target,
                            {
                                {std::nullopt, "Off", std::nullopt}, // the first step sends nothing
                                {press, "On", on},
                                {std::nullopt, "On", std::nullopt}, // the press was taken once
                                {on, "Off", off},
                                {off, "Off", std::nullopt}, // off activates nothing
                                {on, "On", on},
                            });
    EXPECT_EQ(world.sounds(), (std::vector<std::string>{"Toggle.wav", "ToggleOff.wav", "Toggle.wav"}));
    EXPECT_EQ(world.registry.get<ToggleDevice>(toggle).state, ToggleState::on);
}

TEST(Toggle, APressIsConsumedAndLeavesTheLevelOff) {
    DeviceWorld world;
    const Entity toggle = addToggle(world, true);
    // The first tick shows "On" for a toggle made on, even though it was added with "Off".
    world.tick();
    EXPECT_EQ(world.animationOf(toggle), "On");
    world.arrive(toggle, press);
    world.tick();
    EXPECT_EQ(world.registry.get<ToggleDevice>(toggle).state, ToggleState::off);
    EXPECT_EQ(world.sounds(), std::vector<std::string>{"ToggleOff.wav"});
    // A tick later the DeviceComponent holds off and the state is still off, so the press flipped
    // the toggle only once.
    world.tick();
    EXPECT_EQ(world.registry.get<DeviceComponent>(toggle).kind, off);
    EXPECT_EQ(world.registry.get<ToggleDevice>(toggle).state, ToggleState::off) << "flipped once";
}

TEST(Toggle, ARestoredStateShowsAtOnceWithoutSignallingTheTarget) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity toggle = addToggle(world, false);
    // restore sets the animation before any tick and replaces the init state with Toggle::update.
    // The first tick therefore sends nothing and plays no sound.
    Toggle::restore(world.contextOf(toggle), ToggleState::on);
    EXPECT_EQ(world.animationOf(toggle), "On");
    EXPECT_TRUE(world.registry.get<ToggleDevice>(toggle).isKeptInSave());
    world.tick();
    EXPECT_EQ(world.updateOf(toggle), Toggle::update) << "the restore replaced the init";
    EXPECT_EQ(world.sentTo(target), std::nullopt);
    EXPECT_TRUE(world.sounds().empty());
}

} // namespace
} // namespace zvz
