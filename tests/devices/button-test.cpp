/*
 * Tests the button device in DeviceWorld. A press sends on to the target and shows "on", and off
 * follows half a second later. Presses that arrive while the button is down send nothing and do
 * not restart the timer. Once released, the button takes presses again, and a target that no
 * entity carries leaves the animation and timing as they are.
 */
#include "devices/button.hpp"
#include "devices/device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

TEST(Button, APressSendsOnAndHalfASecondLaterOffAndPressesMeanwhileAreLost) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity button = world.addDevice(deviceId, AnimationSheet::button, "off",
                                          Button{.activates = reference(targetId)}, Button::init);
    expectSignalTable(world, button, target, {{std::nullopt, "off", std::nullopt}, {press, "on", on}});
    // The press row is the last row of the table, so the clock after it stands for the moment of
    // the press.
    const double pressedAt = world.clock;
    std::optional<double> offAt;
    for (int step = 0; step < 100 && !offAt; ++step) {
        // A press arrives every ten steps, offset by five, all while the button is down. Each such
        // step must send nothing and keep "on".
        if (step % 10 == 5) {
            world.arrive(button, press); // lost: it is down
        }
        world.tick();
        if (world.sentTo(target) == off) {
            offAt = world.clock;
        } else {
            EXPECT_EQ(world.sentTo(target), std::nullopt);
            EXPECT_EQ(world.animationOf(button), "on");
        }
    }
    ASSERT_TRUE(offAt);
    EXPECT_GE(*offAt, pressedAt + 0.5);
    // Off must come within 0.01 after the half second. A press at step 5 restarting the timer
    // would push it far past that.
    EXPECT_LT(*offAt - 0.01, pressedAt + 0.5) << "not lengthened by the presses while down";
    EXPECT_EQ(world.animationOf(button), "off");
    EXPECT_EQ(world.updateOf(button), Button::releasedState);
    // Released, it takes the next press again.
    expectSignalTable(world, button, target, {{std::nullopt, "off", std::nullopt}, {press, "on", on}});
}

TEST(Button, ATargetNobodyCarriesChangesNeitherAnimationNorTiming) {
    DeviceWorld world;
    const Entity button = world.addDevice(deviceId, AnimationSheet::button, "off",
                                          Button{.activates = reference(targetId)}, Button::init);
    world.tick();
    world.arrive(button, press);
    world.tick();
    EXPECT_EQ(world.animationOf(button), "on");
    // 51 ticks cover the half second plus the step that reads the press.
    world.ticks(51);
    EXPECT_EQ(world.animationOf(button), "off");
}

} // namespace
} // namespace zvz
