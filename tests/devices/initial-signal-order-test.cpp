/*
 * Checks that an initially-on signal device drives its target the same way whether the signal or
 * the target is created first, and so stepped first. For each kind of target (a closed door, a
 * retracted block, an off toggle and an off relay signal) it records the target's animation and
 * solidity over 40 steps in both orders, then compares them. A last test checks that starting
 * devices already in "devices" logs nothing.
 */
#include "devices/device-world.hpp"
#include "devices/door.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/signal-device.hpp"
#include "devices/toggle.hpp"
#include "support/captured-log.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

using namespace test;

// Which of the two stands first in the scene file, and so is made first and
// stepped first.
enum class FileOrder { signalFirst, targetFirst };

// The first animation is "Off"; the signal's init decides what it shows. It activates targetId,
// the id every target below is given.
Entity initiallyOnSignal(DeviceWorld& world) {
    return world.addDevice(
        deviceId, AnimationSheet::signal, "Off",
        SignalDevice{.initiallyOn = true, .activates = {reference(targetId)}, .isOff = false},
        SignalDevice::init);
}

Entity closedDoor(DeviceWorld& world) {
    return world.addDevice(targetId, AnimationSheet::doorHorizontal, "idle-closed",
                           DoorDevice{.initialState = false, .state = DoorState::closed, .isVertical = false},
                           Door::init, Vector2{64, 32});
}

Entity retractedBlock(DeviceWorld& world) {
    return world.addDevice(
        targetId, AnimationSheet::extendingBlockZ, "extended",
        ExtendingBlockZ{.initialState = false, .baseLayer = 5, .state = ExtendingBlockZState::retracted},
        ExtendingBlockZ::init, Vector2{16, 16});
}

// The toggle and the relay point at secondTargetId, which no entity in startOf has, so only their
// own change is observed.
Entity offToggle(DeviceWorld& world) {
    return world.addDevice(targetId, AnimationSheet::toggle, "Off",
                           ToggleDevice{.activates = reference(secondTargetId),
                                        .initialState = false,
                                        .state = ToggleState::off},
                           Toggle::init);
}

Entity offRelay(DeviceWorld& world) {
    return world.addDevice(
        targetId, AnimationSheet::signal, "Off",
        SignalDevice{.initiallyOn = false, .activates = {reference(secondTargetId)}, .isOff = true},
        SignalDevice::init);
}

// The target's animation and solidity in each of the first steps.
std::vector<std::string> startOf(FileOrder order, Entity (*makeTarget)(DeviceWorld&), int steps) {
    // Each order gets a fresh world, so the two recordings cannot affect each other.
    DeviceWorld world;
    Entity target{};
    if (order == FileOrder::signalFirst) {
        initiallyOnSignal(world);
        target = makeTarget(world);
    } else {
        target = makeTarget(world);
        initiallyOnSignal(world);
    }
    std::vector<std::string> seen;
    for (int step = 0; step < steps; ++step) {
        world.tick();
        // Each entry reads like "idle-open open": the animation name, then whether the target is
        // in "devices".
        seen.push_back(world.animationOf(target) + (world.isSolid(target) ? " solid" : " open"));
    }
    return seen;
}

struct DrivenKind {
    std::string_view name;
    Entity (*makeTarget)(DeviceWorld&);
    std::string_view drivenEnd; // what the target shows once the signal has driven it
};

class InitialSignalOrder : public testing::TestWithParam<DrivenKind> {};

TEST_P(InitialSignalOrder, DrivesItsTargetTheSameWayWhicheverStandsFirst) {
    const std::vector<std::string> signalFirst = startOf(FileOrder::signalFirst, GetParam().makeTarget, 40);
    const std::vector<std::string> targetFirst = startOf(FileOrder::targetFirst, GetParam().makeTarget, 40);
    EXPECT_EQ(signalFirst, targetFirst);
    // Forty steps are enough for every target to finish being driven, so the last entry must be
    // its resting driven look.
    EXPECT_EQ(signalFirst.back(), GetParam().drivenEnd);
    EXPECT_EQ(targetFirst.back(), GetParam().drivenEnd);
}

INSTANTIATE_TEST_SUITE_P(Devices, InitialSignalOrder,
                         testing::Values(DrivenKind{"door", closedDoor, "idle-open open"},
                                         DrivenKind{"extendingBlock", retractedBlock, "extended solid"},
                                         DrivenKind{"toggle", offToggle, "On open"},
                                         DrivenKind{"signal", offRelay, "On open"}),
                         [](const testing::TestParamInfo<DrivenKind>& kind) {
                             // The kind's name becomes the test's suffix.
                             return std::string(kind.param.name);
                         });

// The materialisers already put every device in the group; its start is not a
// second add.
TEST(DeviceStart, AClosedDoorAndAnExtendedBlockStartWithoutAGroupWarning) {
    DeviceWorld world;
    closedDoor(world);
    world.addDevice(
        secondTargetId, AnimationSheet::extendingBlockZ, "extended",
        ExtendingBlockZ{.initialState = true, .baseLayer = 5, .state = ExtendingBlockZState::extended},
        ExtendingBlockZ::init, Vector2{16, 16});
    // capturedLog collects any log output from the three ticks; an empty string means no device
    // warned about being added to the group again.
    const std::string log = capturedLog([&] { world.ticks(3); });
    EXPECT_EQ(log, "");
}

} // namespace
} // namespace zvz
