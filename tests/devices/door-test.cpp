/*
 * Tests the door device in DeviceWorld. A horizontal or vertical door is built as its materialiser
 * would build it, its level is written straight into its DeviceComponent, and the world is ticked.
 * After each batch of steps the tests check the animation, the "default" update function,
 * membership of the "devices" group and the DoorState that would be saved. Other cases cover a
 * door that starts open, a door restored from a save, and turning back into a movement with no
 * frames.
 */
#include "devices/device-world.hpp"
#include "devices/door.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// A 64 by 32 static body puts the door in the "devices" group from the start. initialState only
// picks the starting DoorState; the first animation is always "idle-closed", and what the door
// shows after its first steps is left to Door::init.
Entity addDoor(DeviceWorld& world, bool initialState) {
    return world.addDevice(deviceId, AnimationSheet::doorHorizontal, "idle-closed",
                           DoorDevice{.initialState = initialState,
                                      .state = initialState ? DoorState::open : DoorState::closed,
                                      .isVertical = false},
                           Door::init, Vector2{64, 32});
}

TEST(Door, FollowsTheLevelOfItsInputThroughItsMovements) {
    DeviceWorld world;
    const Entity door = addDoor(world, false);
    // Each row optionally writes a level, runs `steps` ticks, then checks all five columns. The 31
    // steps after a one-step "open" or "close" row are enough to outlast the 0.3 s movement. A
    // press level leaves the door as it was, so only on and off move it.
    struct Row {
        std::optional<SignalKind> level;
        int steps;
        std::string animation;
        StateFunction update;
        bool solid;
        DoorState state;
    };
    // "open" and "close" run 0.3 s.
    const std::vector<Row> rows{
        {std::nullopt, 1, "idle-closed", Door::idleClosedState, true, DoorState::closed},
        {press, 5, "idle-closed", Door::idleClosedState, true, DoorState::closed},
        {on, 1, "open", Door::openingState, false, DoorState::open},
        {std::nullopt, 31, "idle-open", Door::idleOpenState, false, DoorState::open},
        {press, 5, "idle-open", Door::idleOpenState, false, DoorState::open},
        {off, 1, "close", Door::closingState, true, DoorState::closed},
        {on, 1, "open", Door::openingState, false, DoorState::open}, // turns back at once
        {off, 1, "close", Door::closingState, true, DoorState::closed},
        {std::nullopt, 31, "idle-closed", Door::idleClosedState, true, DoorState::closed},
    };
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        if (rows[row].level) {
            setLevel(world, door, *rows[row].level);
        }
        // No edge is written with arrive: the door reads its level in any step, so a level set
        // before the ticks is enough.
        world.ticks(rows[row].steps);
        EXPECT_EQ(world.animationOf(door), rows[row].animation);
        // The update function of the "default" state tells the phase apart: idle-closed, opening,
        // idle-open or closing.
        EXPECT_EQ(world.updateOf(door), rows[row].update);
        // The door is out of the group from the first step of opening, and back in it from the
        // first step of closing.
        EXPECT_EQ(world.isSolid(door), rows[row].solid);
        EXPECT_EQ(world.registry.get<DoorDevice>(door).state, rows[row].state);
    }
    // Four movements were started (open, close, the open that turns back, close), and each one
    // played the same sound.
    EXPECT_EQ(world.sounds(), std::vector<std::string>(4, "OpenDoor.wav"));
}

TEST(Door, ADoorThatStartsOpenStaysOpenUndriven) {
    DeviceWorld world;
    const Entity door = addDoor(world, true);
    // With no level written, the open door must stay open. isKeptInSave is expected false here,
    // where state equals initialState, and true in the restore test, where they differ.
    world.ticks(20);
    EXPECT_EQ(world.animationOf(door), "idle-open");
    EXPECT_FALSE(world.isSolid(door));
    EXPECT_EQ(world.registry.get<DeviceComponent>(door).kind, on) << "its own level agrees";
    EXPECT_FALSE(world.registry.get<DoorDevice>(door).isKeptInSave());
    EXPECT_TRUE(world.sounds().empty());
}

TEST(Door, ARestoredOpenDoorShowsOpenAtOnceAndStaysOpen) {
    DeviceWorld world;
    const Entity door = addDoor(world, false);
    // Restore jumps straight to the resting open animation, with no movement and so no sound.
    Door::restore(world.contextOf(door), DoorState::open);
    EXPECT_EQ(world.animationOf(door), "idle-open");
    EXPECT_FALSE(world.isSolid(door));
    EXPECT_TRUE(world.registry.get<DoorDevice>(door).isKeptInSave());
    world.ticks(20);
    EXPECT_EQ(world.updateOf(door), Door::idleOpenState);
    EXPECT_TRUE(world.sounds().empty()) << "no movement, no sound";
    // The restored door still follows its level: off starts "close" in the next step.
    setLevel(world, door, off);
    world.tick();
    EXPECT_EQ(world.animationOf(door), "close");
}

// Turning back into a movement without frames ends it at once in the
// direction it now goes, not in the one it turned away from.
TEST(Door, TurningBackIntoAnEmptyMovementRestsInTheNewDirection) {
    DeviceWorld world;
    Animations& animations = world.registry.context<Animations>();
    // Only this door's sheet is replaced: "close" gets zero frames while "open" keeps three.
    animations.sets[static_cast<size_t>(AnimationSheet::doorVertical)] =
        sheetAnimations(AnimationSheet::doorVertical, {{"open", 3}, {"close", 0}});
    const Entity door =
        world.addDevice(deviceId, AnimationSheet::doorVertical, "idle-closed",
                        DoorDevice{.initialState = false, .state = DoorState::closed, .isVertical = true},
                        Door::init, Vector2{32, 64});
    // The first tick runs init, so the door rests closed before the on level arrives.
    world.tick();
    setLevel(world, door, on);
    world.tick();
    ASSERT_EQ(world.updateOf(door), Door::openingState);
    setLevel(world, door, off);
    // Closing has no frames, so it ends within this step. The door ends closed and solid, not
    // open.
    world.tick();
    EXPECT_EQ(world.updateOf(door), Door::idleClosedState);
    EXPECT_EQ(world.registry.get<DoorDevice>(door).state, DoorState::closed);
    EXPECT_TRUE(world.isSolid(door));
}

} // namespace
} // namespace zvz
