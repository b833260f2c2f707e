// Devices in the game started in this process on a fixture project. A door
// opened, a toggle switched on, an extending block driven out and an area
// trigger fired come back by their ids after leaving the scene and
// returning, and after a save and a restart from the file, wherever the save
// was taken; what the toggle and the trigger drive stands lit as it was saved,
// and the block, which nothing saved drives, stands out as it was saved. A chain of
// button, delay device, timed toggle and door keeps its times on the game
// clock while the pause menu holds the world still.
#include "actor/device-signal.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/toggle.hpp"
#include "entity-world/input-state.hpp"
#include "physics/physics-world.hpp"
#include "player/player-component.hpp"
#include "save/save-file-writer.hpp"
#include "scene/scene-file.hpp"
#include "support/device-scene-game.hpp"
#include "support/device-scene-json.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(320, 180, "device saves"));

constexpr std::string_view doorId = "d1000000-0000-4000-8000-000000000000";
constexpr std::string_view toggleId = "d2000000-0000-4000-8000-000000000000";
constexpr std::string_view toggleLampId = "d3000000-0000-4000-8000-000000000000";
constexpr std::string_view blockId = "d4000000-0000-4000-8000-000000000000";
constexpr std::string_view triggerId = "d5000000-0000-4000-8000-000000000000";
constexpr std::string_view triggerLampId = "d6000000-0000-4000-8000-000000000000";
constexpr std::string_view leverId = "d7000000-0000-4000-8000-000000000000";
constexpr std::string_view leverTargetId = "d8000000-0000-4000-8000-000000000000";
constexpr std::string_view nobodyId = "d9000000-0000-4000-8000-000000000000";
constexpr std::string_view buttonId = "e1000000-0000-4000-8000-000000000000";
constexpr std::string_view delayId = "e2000000-0000-4000-8000-000000000000";
constexpr std::string_view timedToggleId = "e3000000-0000-4000-8000-000000000000";
constexpr std::string_view gateId = "e4000000-0000-4000-8000-000000000000";
constexpr std::string_view otherSceneId = "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6c";

// The start scene: a closed door, a toggle driving a signal lamp, a block,
// and a trigger around the entrance driving another lamp. The lamps are not
// saved: lit after a restart, they show that their saved drivers drive them
// again. A second toggle drives a third, which keeps its own saved state and
// must not be flipped once more. On the left a button drives a gate through a delay of 1.5 s and a
// timed toggle of 4 s.
std::string deviceScene() {
    return test::deviceSceneFile(
        minimalStartSceneId,
        {test::doorEntry(doorId, 100, 0, false), test::toggleEntry(toggleId, 140, 8, toggleLampId),
         test::signalEntry(toggleLampId, 150, -24, {}), test::extendingBlockEntry(blockId, 170, 16, false),
         test::activatorEntry(triggerId, 0, 0, 48, 48, {std::string(triggerLampId)}),
         test::signalEntry(triggerLampId, 120, -24, {}), test::toggleEntry(leverId, 60, -40, leverTargetId),
         test::toggleEntry(leverTargetId, 90, -40, nobodyId), test::buttonEntry(buttonId, 40, 8, delayId),
         test::delayDeviceEntry(delayId, -40, 8, 1.5f, {std::string(timedToggleId)}),
         test::timedToggleEntry(timedToggleId, -70, 8, 4.0f, {std::string(gateId)}),
         test::doorEntry(gateId, -120, 0, false)});
}

class DeviceSaves : public test::DeviceSceneGame {
  protected:
    void SetUp() override {
        writeProject({{"start.scene.json", deviceScene()},
                      {"other.scene.json", test::deviceSceneFile(otherSceneId, {})}});
    }

    // Opens the door, switches the toggle on, drives the block out; the
    // trigger around the entrance fires by itself.
    void changeDevices() {
        signalDeviceByUuid(context(doorId), *Uuid::parse(doorId));
        pressOwnDevice(context(toggleId));
        pressOwnDevice(context(leverId));
        signalDeviceByUuid(context(blockId), *Uuid::parse(blockId));
        frames(60);
        ASSERT_EQ(get<ToggleDevice>(leverTargetId).state, ToggleState::on);
        ASSERT_EQ(animation(doorId), "idle-open");
        ASSERT_EQ(get<ToggleDevice>(toggleId).state, ToggleState::on);
        ASSERT_EQ(animation(toggleLampId), "On");
        ASSERT_EQ(animation(blockId), "extended");
        ASSERT_EQ(get<EnterAreaActivator>(triggerId).state, EnterAreaActivatorState::activated);
        ASSERT_EQ(animation(triggerLampId), "On");
    }

    // Right at entry, before any step, and after a while of play.
    void expectRestored() {
        for (const bool afterPlay : {false, true}) {
            SCOPED_TRACE(afterPlay);
            EXPECT_EQ(get<DoorDevice>(doorId).state, DoorState::open);
            EXPECT_EQ(animation(doorId), "idle-open") << "shown open at once, no movement";
            EXPECT_FALSE(
                game->registry.context<PhysicsWorld>().collisionGroups.isMember(entity(doorId), "devices"));
            EXPECT_EQ(get<ToggleDevice>(toggleId).state, ToggleState::on);
            EXPECT_EQ(animation(toggleId), "On");
            EXPECT_EQ(get<EnterAreaActivator>(triggerId).state, EnterAreaActivatorState::activated);
            EXPECT_EQ(get<ToggleDevice>(leverTargetId).state, ToggleState::on) << "not flipped a second time";
            EXPECT_EQ(animation(leverTargetId), "On");
            EXPECT_EQ(animation(blockId), "extended") << "its own saved state, whatever drives it";
            EXPECT_EQ(animation(toggleLampId), "On") << "the toggle still drives its target";
            EXPECT_EQ(animation(triggerLampId), "On") << "the fired trigger still drives its target";
            frames(40);
        }
    }
};

TEST_F(DeviceSaves, TheChainKeepsItsTimesOnTheGameClockThroughAPause) {
    start();
    frames(5);
    const double pressedAt = game->fixedClock;
    pressOwnDevice(context(buttonId));
    std::optional<double> delayOnAt;
    std::optional<double> delayOffAt;
    std::optional<double> gateOpenAt;
    std::optional<double> gateClosedAt;
    bool paused = false;
    for (int frame = 0; frame < 1200 && !gateClosedAt; ++frame) {
        if (!paused && game->fixedClock >= pressedAt + 1.0) {
            paused = true;
            InputState& input = game->registry.context<InputState>();
            input.pressed[static_cast<size_t>(GameAction::start)] = true;
            frames(500); // five seconds of real time with the menu open
            ASSERT_TRUE(game->registry.get<PlayerComponent>(game->player).menuOpen);
            input.pressed[static_cast<size_t>(GameAction::start)] = true;
        }
        frames(1);
        const double now = game->fixedClock;
        if (!delayOnAt && animation(delayId) == "on") {
            delayOnAt = now;
        }
        if (delayOnAt && !delayOffAt && animation(delayId) == "off") {
            delayOffAt = now;
        }
        if (!gateOpenAt && get<DoorDevice>(gateId).state == DoorState::open) {
            gateOpenAt = now;
        }
        if (gateOpenAt && !gateClosedAt && get<DoorDevice>(gateId).state == DoorState::closed) {
            gateClosedAt = now;
        }
    }
    ASSERT_TRUE(paused && delayOnAt && delayOffAt && gateOpenAt && gateClosedAt);
    // A few steps pass along the chain, one per hand-over.
    EXPECT_NEAR(*delayOnAt - pressedAt, 1.5 + 0.02, 0.015) << "the delay's 1.5 s";
    EXPECT_NEAR(*delayOffAt - *delayOnAt, 0.5, 0.015) << "the button's 0.5 s, repeated";
    EXPECT_NEAR(*gateOpenAt - *delayOnAt, 0.02, 0.015);
    EXPECT_NEAR(*gateClosedAt - *gateOpenAt, 4.0, 0.015) << "the timed toggle's 4 s";
}

TEST_F(DeviceSaves, LeavingAndReturningKeepsTheStatesAndWhatTheyDrive) {
    start();
    changeDevices();
    go("other.scene.json");
    ASSERT_EQ(game->registry.context<Scene>().id, *Uuid::parse(otherSceneId));
    go("start.scene.json");
    expectRestored();
    // The world save holds what is kept, by id; the block last moved under an on level.
    const SaveData& worldSave = *game->saves.worldSave;
    EXPECT_EQ(*worldSave.doors.find(*Uuid::parse(doorId)), DoorState::open);
    EXPECT_EQ(*worldSave.extendingBlocks.find(*Uuid::parse(blockId)), ExtendingBlockZState::extended);

    // Closed again and left: the door's entry goes.
    signalDeviceOffByUuid(context(doorId), *Uuid::parse(doorId));
    frames(60);
    go("other.scene.json");
    EXPECT_FALSE(game->saves.worldSave->doors.contains(*Uuid::parse(doorId)));
}

TEST_F(DeviceSaves, ASaveInTheSceneComesBackAfterARestart) {
    start();
    changeDevices();
    saveGame(game->registry, game->player, game->saves, savePath(), game->deviceClock(), 0.0);
    start();
    expectRestored();
}

TEST_F(DeviceSaves, ASaveTakenInAnotherSceneKeepsThisScenesDevices) {
    start();
    changeDevices();
    go("other.scene.json");
    saveGame(game->registry, game->player, game->saves, savePath(), game->deviceClock(), 0.0);
    start();
    ASSERT_EQ(game->registry.context<Scene>().id, *Uuid::parse(minimalStartSceneId));
    expectRestored();
}

} // namespace
} // namespace zvz
