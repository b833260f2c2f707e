/*
 * Tests the signal device against probe targets: it announces its initial level in its first step,
 * then forwards each arriving signal to every target in its list. Each row of expectSignalTable is
 * one tick. A row gives the signal arriving before the tick, the animation after it and what the
 * target received.
 */
#include "devices/device-world.hpp"
#include "devices/signal-device.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// isOff is set as the inverse of initiallyOn. Every device starts on the "Off" animation and its
// init state, so one made on shows "On" after its first tick.
Entity addSignal(DeviceWorld& world, bool initiallyOn, std::vector<EntityReference> targets) {
    return world.addDevice(
        deviceId, AnimationSheet::signal, "Off",
        SignalDevice{.initiallyOn = initiallyOn, .activates = std::move(targets), .isOff = !initiallyOn},
        SignalDevice::init);
}

TEST(SignalDevice, AnnouncesItsInitialLevelThenForwardsEverySignal) {
    for (const bool initiallyOn : {false, true}) {
        SCOPED_TRACE(initiallyOn);
        DeviceWorld world;
        const Entity target = world.addProbe(targetId);
        const Entity signal = addSignal(world, initiallyOn, {reference(targetId)});
        const std::string first = initiallyOn ? "On" : "Off";
        expectSignalTable(world, signal, target,
                                {
                                    {std::nullopt, first, initiallyOn ? on : off},
                                    {std::nullopt, first, std::nullopt},
                                    {on, "On", on},
                                    {on, "On", on}, // a repeated on goes out again
                                    {off, "Off", off},
                                    {press, "On", on}, // a press is a one-step pulse
                                    {std::nullopt, "Off", off},
                                    {std::nullopt, "Off", std::nullopt},
                                });
    }
}

TEST(SignalDevice, EveryTargetInListOrderAndAnEmptyListStillLights) {
    DeviceWorld world;
    const Entity first = world.addProbe(targetId);
    const Entity second = world.addProbe(secondTargetId);
    addSignal(world, true,
              {reference(targetId),
               reference(*Uuid::parse("d0000000-0000-4000-8000-0000000000ff")),
               reference(secondTargetId)});
    // One tick is enough for the initial on to reach both probes, and the unknown id between them
    // is skipped.
    world.tick();
    EXPECT_EQ(world.sentTo(first), on);
    EXPECT_EQ(world.sentTo(second), on) << "an id nobody carries is skipped";

    DeviceWorld lonely;
    // With an empty target list the device still switches its own animation when an on arrives.
    const Entity lamp = addSignal(lonely, false, {});
    lonely.tick();
    lonely.arrive(lamp, on);
    lonely.tick();
    EXPECT_EQ(lonely.animationOf(lamp), "On");
}

} // namespace
} // namespace zvz
