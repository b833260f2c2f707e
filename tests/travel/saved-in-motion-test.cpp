// A scene saved, or left, at any moment of play: a press just made, a blast
// begun, a pulse running, a signal waiting in a delay device or crossing a
// chain of relays, a network that never runs quiet. The scene comes back,
// through the save file or through leaving it and entering it again, as play
// leaves it: proven against play itself. The played world runs on without
// input, and so does the reloaded one; once both are quiet every state of
// every device must be alike (look, solidity, state, the level the lens
// reads, a pulse, the loot out), a network that never runs quiet alike at
// every step, and then every press the hero can still make must do the same
// in both. Runs the real world step without a window.
#include "devices/chest.hpp"
#include "devices/door.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "support/device-graph.hpp"
#include "support/temporary-directory.hpp"
#include "travel/device-restore.hpp"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace zvz {
namespace {

using test::DeviceGraph;
using test::DeviceScene;
using test::Moves;
using test::script;

// Long enough for the first announcements of the longest chain here.
constexpr int announcementSteps = 40;
// Long enough for every pulse, delay, blast, movement and fog here to end.
constexpr int quietSteps = 260;
// After a press of the hero's, when every network is quiet already.
constexpr int pressQuietSteps = 90;
// Saves later than this after the last press see the same quiet world.
constexpr size_t savesAfterTheLastPress = 70;

using States = std::map<std::string, std::string>;

void play(DeviceScene& scene, const Moves& moves, size_t count) {
    scene.steps(announcementSteps);
    for (size_t move = 0; move < count; ++move) {
        if (moves[move]) {
            scene.press(*moves[move]);
        } else {
            scene.step();
        }
    }
}

// A game carried on from a save of an older version, with entries of a
// scene it has not entered since: they keep their older reading, and the
// scene the save collected reads as collected all the same.
SaveData carriedOnFromAnOlderSave(SaveData save) {
    const Uuid elsewhere = *Uuid::parse("e15e0000-0000-4000-8000-000000000001");
    save.doors.put(elsewhere, DoorState::open);
    save.olderReadings.put(elsewhere, standingVersion);
    return save;
}

// A fresh world of the scene entered with `save`: through the file, as
// after quitting and starting again, or as it is, as a scene change keeps it.
// Its clock reads as the played world's did at the save: a timer set after
// the reload then ends in the same step as in play, where a clock started
// anew could round its sum a step the other way.
struct Entered {
    Entered(const DeviceGraph& graph, const SaveData& save, bool throughTheFile, double clock = 0.0)
        : scene(graph) {
        scene.game.fixedClock = clock;
        SaveData loaded = save;
        if (throughTheFile) {
            const std::vector<uint8_t> bytes = encodeSaveData(save);
            files.write("savefile.save", std::string(bytes.begin(), bytes.end()));
            const Result<SaveData> read = readSaveFile(files.path("savefile.save"));
            EXPECT_TRUE(read.has_value());
            loaded = read.value_or(SaveData{});
        }
        restoreDeviceStates(scene.registry, loaded, scene.now());
    }

    TemporaryDirectory files;
    DeviceScene scene;
};

std::string describeMoves(const Moves& moves, size_t saveAt) {
    std::string text;
    for (size_t step = 0; step < moves.size(); ++step) {
        if (moves[step]) {
            text += fmt::format("{}@{} ", fmt::format("{}", *moves[step]).substr(24), step);
        }
    }
    return text + fmt::format("saved at {}", saveAt);
}

// Both worlds `steps` steps on; the networks that never run quiet alike at
// every step.
void runAlike(DeviceScene& played, DeviceScene& entered, const std::vector<Uuid>& forever, int steps) {
    for (int step = 1; step <= steps; ++step) {
        played.step();
        entered.step();
        if (!forever.empty()) {
            ASSERT_EQ(entered.everyState(forever), played.everyState(forever)) << "at step " << step;
        }
    }
}

// Every state of both worlds. Loot lying about when the game saved is no
// state a save keeps, so the loot compared is what came out since: in the
// world entered, any at all; in the played one, some where a chest shut at
// the save stands open (a chest of gems opens once). A chest that opens
// again after the reload, or one play never opens, then shows.
struct Compared {
    States atTheSave;

    States ofEntered(DeviceScene& scene) const { return scene.everyState(); }
    States ofPlayed(DeviceScene& scene) const { return sinceTheSave(scene.everyState()); }
    States sinceTheSave(States states) const {
        bool opened = false;
        for (const auto& [id, state] : atTheSave) {
            opened = opened || (state.ends_with("chest closed") && states[id].ends_with("chest open"));
        }
        states["loot"] = opened ? "some" : "none";
        return states;
    }
};

// Every device the hero can press, pressed in turn in both worlds, each
// press followed by a wait; both alike after each.
void expectTheHerosPressesAlike(DeviceScene& played, DeviceScene& entered, const DeviceGraph& graph,
                                Compared compared) {
    for (const SceneEntity& device : graph.entities) {
        played.heroPress(device.id);
        entered.heroPress(device.id);
        runAlike(played, entered, graph.forever, pressQuietSteps);
        ASSERT_EQ(compared.ofEntered(entered), compared.ofPlayed(played))
            << "after the hero pressed " << fmt::format("{}", device.id).substr(24);
    }
}

struct SaveOptions {
    bool olderSave = false;
};

// One save point: the world played so far, its save entered into a fresh
// world through the file (even points, as after quitting and starting again)
// or as it is (odd points, as leaving the scene and coming back keeps it).
struct SavePoint {
    size_t at = 0;
    SaveData save;
    Compared compared;
    double clock = 0.0;
};

SavePoint savePointOf(DeviceScene& played, size_t at, SaveOptions options) {
    const SaveData collected = played.save();
    return {.at = at,
            .save = options.olderSave ? carriedOnFromAnOlderSave(collected) : collected,
            .compared = {.atTheSave = played.everyState()},
            .clock = played.now()};
}

// Saves at every step of `moves` in turn (up to a while after the last
// press): the world played that far and a world entered with its save run
// on alike. Before the last press each save point replays the moves to it
// and runs that world on; after it, play runs on without input, so one
// played world, run on past the last save point, is every save point's
// future. At a few save points the hero then presses everything he can.
// Once per scene, a world saved in the thick of it and played on must end
// as one never saved: collecting changes nothing.
void expectEveryStepComesBack(const DeviceGraph& made, const Moves& moves, SaveOptions options = {}) {
    size_t afterLastPress = 0;
    for (size_t move = 0; move < moves.size(); ++move) {
        afterLastPress = moves[move] ? move + 1 : afterLastPress;
    }
    const size_t lastSave = std::min(moves.size(), afterLastPress + savesAfterTheLastPress);
    for (const DeviceGraph& graph : {made, made.reversed()}) {
        SCOPED_TRACE(
            fmt::format("{} first{}", fmt::format("{}", graph.entities[0].id).substr(24), graph.describe()));
        if (moves.size() > 1) {
            DeviceScene onwards(graph);
            play(onwards, moves, 1);
            static_cast<void>(onwards.save());
            DeviceScene unsaved(graph);
            play(unsaved, moves, 1);
            for (size_t move = 1; move < moves.size(); ++move) {
                moves[move] ? onwards.press(*moves[move]) : onwards.step();
                moves[move] ? unsaved.press(*moves[move]) : unsaved.step();
            }
            runAlike(unsaved, onwards, {}, quietSteps);
            ASSERT_EQ(onwards.everyState(), unsaved.everyState()) << "collecting changed the world";
        }
        const auto enter = [&](const SavePoint& point) {
            return std::make_unique<Entered>(graph, point.save, point.at % 2 == 0, point.clock);
        };
        for (size_t saveAt = 0; saveAt < afterLastPress; ++saveAt) {
            SCOPED_TRACE(describeMoves(moves, saveAt));
            SCOPED_TRACE(saveAt % 2 == 0 ? "saved and read back" : "left and entered again");
            DeviceScene played(graph);
            play(played, moves, saveAt);
            const SavePoint point = savePointOf(played, saveAt, options);
            const std::unique_ptr<Entered> entered = enter(point);
            runAlike(played, entered->scene, graph.forever, quietSteps);
            ASSERT_EQ(point.compared.ofEntered(entered->scene), point.compared.ofPlayed(played));
            if (saveAt == afterLastPress / 2) {
                expectTheHerosPressesAlike(played, entered->scene, graph, point.compared);
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
        // The played world from the last press on: every later save point,
        // and what it looks like at every step after.
        DeviceScene played(graph);
        play(played, moves, afterLastPress);
        std::vector<SavePoint> points;
        std::vector<States> foreverAt;
        std::vector<States> quietAt;
        for (size_t step = afterLastPress; step <= lastSave + quietSteps; ++step) {
            if (step > afterLastPress) {
                played.step();
            }
            if (step <= lastSave) {
                points.push_back(savePointOf(played, step, options));
            }
            if (!graph.forever.empty()) {
                foreverAt.push_back(played.everyState(graph.forever));
            }
            if (step >= afterLastPress + quietSteps) {
                quietAt.push_back(played.everyState());
            }
        }
        for (const SavePoint& point : points) {
            SCOPED_TRACE(describeMoves(moves, point.at));
            SCOPED_TRACE(point.at % 2 == 0 ? "saved and read back" : "left and entered again");
            const std::unique_ptr<Entered> entered = enter(point);
            const size_t from = point.at - afterLastPress;
            for (size_t step = 1; step <= quietSteps; ++step) {
                entered->scene.step();
                if (!graph.forever.empty()) {
                    ASSERT_EQ(entered->scene.everyState(graph.forever), foreverAt[from + step])
                        << "at step " << step;
                }
            }
            ASSERT_EQ(point.compared.ofEntered(entered->scene), point.compared.sinceTheSave(quietAt[from]));
            if (point.at == lastSave) {
                expectTheHerosPressesAlike(played, entered->scene, graph, point.compared);
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

struct InMotion {
    std::string_view name;
    DeviceGraph graph;
    Moves moves;
    SaveOptions options = {};
};

InMotion leverThroughADelay() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid delay = graph.delay();
    graph.wire(lever, delay);
    graph.wire(delay, graph.door(false));
    return {"a lever through a delay device to a door", graph, script({lever, 36})};
}

InMotion wallThroughARelay() {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall(true);
    const Uuid relay = graph.relay(false);
    graph.wire(wall, relay);
    graph.wire(relay, graph.block(false));
    return {"a wall struck by the beam, through a relay to a block", graph, script({wall, 70})};
}

// The demo's wall: it opens a hatch and clears a fog; the chest behind them
// must be reachable after the reload. `beside` adds, in the same scene, a
// network that never runs quiet.
enum class Beside { nothing, blinkingPair, echoingRing, windowOfHours };

InMotion wallOpeningAHatchBesideAFog(Beside beside = Beside::nothing) {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall(true);
    graph.wire(wall, graph.door(false));
    graph.wire(wall, graph.fog());
    std::string_view name = "a wall opening a hatch and clearing a fog";
    Moves moves = script({wall, 70});
    switch (beside) {
    case Beside::nothing:
        break;
    case Beside::blinkingPair: {
        const Uuid button = graph.button();
        const Uuid delay = graph.delay(0.6f);
        graph.wire(button, delay);
        graph.wire(delay, button);
        graph.forever = {button, delay};
        name = "the hatch and fog's wall beside a button and a delay device feeding each other";
        moves = script({button, 20, wall, 70});
        break;
    }
    case Beside::echoingRing: {
        const Uuid first = graph.relay(true);
        const Uuid second = graph.relay(false);
        graph.wire(first, second);
        graph.wire(second, first);
        graph.wire(second, graph.door(false));
        graph.forever = {first, second};
        name = "the hatch and fog's wall beside an echoing ring of relays";
        break;
    }
    case Beside::windowOfHours: {
        const Uuid timed = graph.timedToggle(4.0f * 3600.0f);
        graph.wire(timed, graph.door(false));
        graph.forever = {timed};
        name = "the hatch and fog's wall beside a timed toggle with a window of hours";
        moves = script({timed, 5, wall, 70});
        break;
    }
    }
    return {name, graph, moves};
}

InMotion leverBeforeThirtyRelays() {
    DeviceGraph graph = test::leverBeforeRelays(30);
    const Uuid lever = graph.entities.front().id;
    return {"a lever before thirty relays before a door", graph, script({lever, 34})};
}

InMotion leverStartingOnSwitchedTwiceBesideAButton(SaveOptions options = {}) {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid relay = graph.relay(false);
    const Uuid button = graph.button();
    const Uuid door = graph.door(false);
    graph.wire(lever, relay);
    graph.wire(relay, door);
    graph.wire(button, door);
    return {options.olderSave
                ? "a lever starting on, switched off and on, through a relay, an idle button "
                  "beside it, in a game carried on from an older save"
                : "a lever starting on, switched off and on, through a relay, an idle button beside it",
            graph, script({lever, 8, lever, 36}), options};
}

InMotion timedToggleAfterALeverShutAnOpenDoor() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid timed = graph.timedToggle();
    const Uuid door = graph.door(true);
    graph.wire(lever, door);
    graph.wire(timed, door);
    return {"a door starting open, shut by a lever starting on, then a timed toggle's window", graph,
            script({lever, 8, timed, 64})};
}

InMotion leverStartingOnThroughADelayToAnOpenDoor() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid delay = graph.delay();
    graph.wire(lever, delay);
    graph.wire(delay, graph.door(true));
    return {"a lever starting on through a delay to a door starting open, its off waiting", graph,
            script({lever, 36})};
}

InMotion buttonBeforeALitRelay() {
    DeviceGraph graph;
    const Uuid aside = graph.toggle(false);
    graph.wire(aside, graph.door(false));
    const Uuid button = graph.button();
    const Uuid relay = graph.relay(true);
    graph.wire(button, relay);
    graph.wire(relay, graph.door(false));
    return {"a button before a relay starting lit before a door", graph, script({aside, button, 56})};
}

InMotion timedToggleThroughTwoRelays() {
    DeviceGraph graph;
    const Uuid aside = graph.toggle(false);
    graph.wire(aside, graph.door(false));
    const Uuid timed = graph.timedToggle();
    const Uuid lit = graph.relay(true);
    const Uuid unlit = graph.relay(false);
    graph.wire(timed, lit);
    graph.wire(lit, unlit);
    graph.wire(unlit, graph.block(true));
    return {"a timed toggle through a lit relay and an unlit one to a block", graph,
            script({aside, timed, 66})};
}

// A signal on its way to a chest opens it, and its gems come out.
InMotion leverThroughADelayToAChest() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid delay = graph.delay();
    graph.wire(lever, delay);
    graph.wire(delay, graph.chest());
    return {"a lever through a delay device to a chest", graph, script({lever, 40})};
}

InMotion wallBeforeAChest() {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall(true);
    graph.wire(wall, graph.chest());
    return {"a wall before a chest", graph, script({wall, 30})};
}

// A relay lit from the start that nothing drives: the lens beam still
// presses it after a reload (its level is off), which lights it a moment
// and then puts it and its door out.
InMotion undrivenLitRelayBeforeADoor() {
    DeviceGraph graph;
    const Uuid aside = graph.toggle(false);
    graph.wire(aside, graph.door(false));
    const Uuid relay = graph.relay(true);
    graph.wire(relay, graph.door(false));
    return {"a relay lit from the start that nothing drives, before a door", graph,
            script({aside, 10, relay, 30})};
}

// Every device is back at its starting state, but play left the door shut
// where a first entry's announcement would open it.
InMotion litRelayBeforeADoorItsOtherLeverSwitchedTwice() {
    DeviceGraph graph;
    const Uuid relay = graph.relay(true);
    const Uuid lever = graph.toggle(false);
    const Uuid door = graph.door(false);
    graph.wire(relay, door);
    graph.wire(lever, door);
    return {"a lit relay before a door whose other lever is switched on and off", graph,
            script({lever, 10, lever, 20})};
}

InMotion leversBehindARelayAndADelayBesideCameraAreas() {
    DeviceGraph graph;
    const Uuid first = graph.toggle(false);
    const Uuid relay = graph.relay(true);
    const Uuid second = graph.toggle(true);
    const Uuid delay = graph.delay();
    const Uuid enabled = graph.cameraArea(true);
    const Uuid disabled = graph.cameraArea(false);
    graph.wire(first, relay);
    graph.wire(relay, enabled);
    graph.wire(second, delay);
    graph.wire(delay, disabled);
    return {"levers behind a lit relay and a delay device, each before a camera area", graph,
            script({first, 3, second, 40, first, 20})};
}

// Untouched, the toggle's off reaches the delay device at the first step
// and comes out of it dark.
InMotion untouchedToggleThroughADelayToAnOpenDoor() {
    DeviceGraph graph;
    const Uuid aside = graph.toggle(false);
    graph.wire(aside, graph.door(false));
    const Uuid toggle = graph.toggle(false);
    const Uuid delay = graph.delay();
    graph.wire(toggle, delay);
    graph.wire(delay, graph.door(true));
    return {"an untouched toggle through a delay device to a door starting open", graph, script({aside, 40})};
}

// One case a rule of the collecting model: each fails when the model does
// with a signal something other than the device's own update.
InMotion delayDevicePressed() {
    DeviceGraph graph;
    const Uuid delay = graph.delay();
    const Uuid toggle = graph.toggle(false);
    graph.wire(delay, toggle);
    graph.wire(toggle, graph.door(false));
    return {"a delay device pressed, repeating an on to a lever and then its own off", graph,
            script({delay, 50})};
}

InMotion buttonPressedTwiceInItsHalfSecond() {
    DeviceGraph graph;
    const Uuid button = graph.button();
    graph.wire(button, graph.door(false));
    return {"a button pressed twice in its half second", graph, script({button, 10, button, 60})};
}

InMotion timedTogglePressedTwiceInItsWindow() {
    DeviceGraph graph;
    const Uuid timed = graph.timedToggle();
    graph.wire(timed, graph.door(false));
    return {"a timed toggle pressed twice in its window", graph, script({timed, 10, timed, 60})};
}

InMotion leverSwitchingACameraAreaThroughARelay() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid relay = graph.relay(false);
    graph.wire(lever, relay);
    graph.wire(relay, graph.cameraArea(false));
    return {"a lever through a relay flipping a camera area", graph, script({lever, 5, lever, 5, lever, 20})};
}

InMotion leverBeforeATileATriggerAndAFog() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid relay = graph.relay(false);
    graph.wire(lever, relay);
    graph.wire(relay, graph.tile());
    graph.wire(relay, graph.trigger());
    graph.wire(relay, graph.fog());
    return {"a lever through a relay to a tile, a trigger and a fog", graph, script({lever, 20})};
}

// A chain of relays runs as one line in the collecting model. Its last
// relay writes to the camera area at its own turn in the step, after the
// area has read the on a blown wall left it, whatever the wall does since.
InMotion leverThroughThreeRelaysBesideAWallOnACameraArea() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid area = graph.cameraArea(false);
    const Uuid wall = graph.explosiveWall(true);
    graph.wire(wall, area);
    graph.wire(graph.relaysAfter(lever, 3, false), area);
    return {"a lever through three relays and a wall, both on a camera area", graph,
            script({wall, 8, lever, 30})};
}

// A chest in a network that never runs quiet reads what echoes round it
// in its own step, as play does: an off leaves it shut, an on opens it once,
// and a chest already open stays so without throwing its gems again.
enum class EchoToAChest { offs, offsAfterTheHeroOpenedIt, ons, blinks, pastABlownWall };

InMotion relayWiredToItselfBeforeAChest(EchoToAChest echo) {
    DeviceGraph graph;
    if (echo == EchoToAChest::pastABlownWall) {
        // A wall blown and done signals no more: the lever's on and off to the
        // chest are on their way in a quiet network, whatever echoes beyond.
        const Uuid relay = graph.relay(false);
        const Uuid wall = graph.explosiveWall(true);
        const Uuid lever = graph.toggle(false);
        const Uuid chest = graph.chest();
        const Uuid door = graph.door(false);
        const Uuid hatch = graph.door(false);
        graph.wire(relay, relay);
        graph.wire(relay, door);
        graph.wire(wall, door);
        graph.wire(wall, hatch);
        const Uuid first = graph.relaysAfter(lever, 1, false);
        graph.wire(graph.relaysAfter(first, 2, false), chest);
        graph.wire(first, hatch);
        graph.forever = {relay};
        return {"a lever and a blown wall before a chest, the wall's door driven by a relay wired to itself",
                graph, script({wall, 40, lever, 1, lever, 20})};
    }
    const bool blinking = echo == EchoToAChest::blinks;
    const Uuid driver = blinking ? graph.button() : graph.relay(echo == EchoToAChest::ons);
    const Uuid chest = graph.chest();
    if (blinking) {
        const Uuid delay = graph.delay(0.6f);
        graph.wire(driver, delay);
        graph.wire(delay, driver);
        graph.wire(delay, chest);
        graph.forever = {driver, delay, chest};
    } else {
        graph.wire(driver, driver);
        graph.wire(driver, chest);
        graph.forever = {driver, chest};
    }
    switch (echo) {
    case EchoToAChest::offs:
        return {"an unlit relay wired to itself and to a chest, nothing pressed", graph, script({40})};
    case EchoToAChest::offsAfterTheHeroOpenedIt:
        return {"an unlit relay wired to itself and to a chest the hero opened", graph, script({chest, 40})};
    case EchoToAChest::ons:
        return {"a lit relay wired to itself and to a chest", graph, script({40})};
    case EchoToAChest::blinks:
        return {"a button and a delay device feeding each other, the delay device before a chest", graph,
                script({driver, 80})};
    case EchoToAChest::pastABlownWall:
        break;
    }
    return {};
}

// A lever and a button through two relays to two inverted blocks, one of
// them also driven by a relay wired to itself that echoes off every step:
// the lever's on reaches that block between the echoes, in the step its
// movement ends. It comes to rest where it was going, its state rewritten
// from the on, and stays so while the echoes hold the level off.
InMotion leverAndEchoingRelayDrivingAnInvertedBlock() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid button = graph.button();
    const Uuid lit = graph.relay(true);
    const Uuid unlit = graph.relay(false);
    const Uuid first = graph.block(true);
    const Uuid second = graph.block(true);
    const Uuid itself = graph.relay(false);
    const Uuid chest = graph.chest();
    graph.wire(lever, lit);
    graph.wire(button, lit);
    graph.wire(lit, unlit);
    graph.wire(lit, first);
    graph.wire(unlit, first);
    graph.wire(unlit, second);
    graph.wire(itself, itself);
    graph.wire(itself, chest);
    graph.wire(itself, second);
    graph.forever = {itself, lever, button, lit, unlit, chest};
    return {"a lever and a button through two relays to inverted blocks, one also driven by a relay "
            "wired to itself",
            graph, script({lever, 21, button, 8, lever, 4, lever, 6, lever, chest, 10})};
}

TEST(SavedInMotion, AChestInANetworkThatNeverRunsQuietOpensOnlyAsPlayOpensIt) {
    for (const EchoToAChest echo : {EchoToAChest::offs, EchoToAChest::offsAfterTheHeroOpenedIt,
                                    EchoToAChest::ons, EchoToAChest::blinks, EchoToAChest::pastABlownWall}) {
        const InMotion chain = relayWiredToItselfBeforeAChest(echo);
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.options);
    }
}

TEST(SavedInMotion, WhatWasOnItsWayLandsAsPlayWouldHaveLandedIt) {
    for (const InMotion& chain :
         {leverThroughADelay(), wallThroughARelay(), wallOpeningAHatchBesideAFog(), leverBeforeThirtyRelays(),
          leverStartingOnSwitchedTwiceBesideAButton(), timedToggleAfterALeverShutAnOpenDoor(),
          leverStartingOnThroughADelayToAnOpenDoor(), buttonBeforeALitRelay(),
          timedToggleThroughTwoRelays()}) {
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.options);
    }
}

TEST(SavedInMotion, NetworksThatNeverRunQuietRunOnAndLeaveTheRestQuiet) {
    for (const InMotion& chain :
         {wallOpeningAHatchBesideAFog(Beside::blinkingPair), wallOpeningAHatchBesideAFog(Beside::echoingRing),
          wallOpeningAHatchBesideAFog(Beside::windowOfHours), leverAndEchoingRelayDrivingAnInvertedBlock()}) {
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.options);
    }
}

TEST(SavedInMotion, WhatPlayChangesAndNoRuleCouldTellComesBackAsPlayed) {
    for (const InMotion& chain :
         {leverThroughADelayToAChest(), wallBeforeAChest(), undrivenLitRelayBeforeADoor(),
          litRelayBeforeADoorItsOtherLeverSwitchedTwice(),
          leverStartingOnSwitchedTwiceBesideAButton({.olderSave = true}),
          leversBehindARelayAndADelayBesideCameraAreas(), untouchedToggleThroughADelayToAnOpenDoor()}) {
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.options);
    }
}

TEST(SavedInMotion, TheCollectingModelDoesWhatEachDeviceDoes) {
    for (const InMotion& chain :
         {delayDevicePressed(), buttonPressedTwiceInItsHalfSecond(),
          leverThroughThreeRelaysBesideAWallOnACameraArea(), timedTogglePressedTwiceInItsWindow(),
          leverSwitchingACameraAreaThroughARelay(), leverBeforeATileATriggerAndAFog()}) {
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.options);
    }
}

// A scene saved, or left, before its first step: its devices have not yet
// run at all, and the relays' first announcements are still to be sent. A
// door or block that one reaches stands at once where it sends it, without
// moving there after the reload.
TEST(SavedInMotion, AScenesSavedBeforeItsFirstStepComeBackAsPlayLeavesThem) {
    DeviceGraph beforeADoorAndABlock;
    const Uuid relay = beforeADoorAndABlock.relay(true);
    beforeADoorAndABlock.wire(relay, beforeADoorAndABlock.door(false));
    beforeADoorAndABlock.wire(relay, beforeADoorAndABlock.block(false));
    for (const DeviceGraph& made : {beforeADoorAndABlock, test::litRelayChain(30)}) {
        for (const DeviceGraph& graph : {made, made.reversed()}) {
            SCOPED_TRACE(graph.describe());
            for (const bool throughTheFile : {true, false}) {
                DeviceScene played(graph);
                Entered entered(graph, played.save(), throughTheFile, played.now());
                played.steps(quietSteps);
                entered.scene.step();
                EXPECT_EQ(entered.scene.everyState(), played.everyState()) << throughTheFile;
                entered.scene.steps(quietSteps);
                EXPECT_EQ(entered.scene.everyState(), played.everyState()) << throughTheFile;
            }
        }
    }
}

// A chest beside a lit relay wired to itself, saved before the relay's
// first announcement: the on on its way reaches the chest in the step play
// reads it, not as the scene is entered.
TEST(SavedInMotion, AChestSavedBeforeAnEchoingRelaysFirstAnnouncementOpensInItsStep) {
    const DeviceGraph made = relayWiredToItselfBeforeAChest(EchoToAChest::ons).graph;
    for (const DeviceGraph& graph : {made, made.reversed()}) {
        SCOPED_TRACE(graph.describe());
        for (const bool throughTheFile : {true, false}) {
            SCOPED_TRACE(throughTheFile ? "saved and read back" : "left and entered again");
            DeviceScene played(graph);
            Entered entered(graph, played.save(), throughTheFile, played.now());
            runAlike(played, entered.scene, graph.forever, quietSteps);
            EXPECT_EQ(entered.scene.everyState(), played.everyState());
        }
    }
}

// The signal a quiet network's chest holds in a save landed on it while the
// scene was collected: it opens the chest as the scene is entered only where
// play would have opened it, a chest standing shut reached by an on or a
// press. A chest saved open throws no gems again.
TEST(SavedInMotion, AChestASignalLandedOnOpensOnEntryOnlyWhereThatSignalOpensIt) {
    struct Case {
        ChestState saved;
        SignalKind landed;
        ChestState expected;
        bool loot;
    };
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid chest = graph.chest();
    graph.wire(lever, chest);
    for (const auto& [saved, landed, expected, loot] : std::vector<Case>{
             {ChestState::closed, SignalKind::on, ChestState::open, true},
             {ChestState::closed, SignalKind::press, ChestState::open, true},
             {ChestState::closed, SignalKind::off, ChestState::closed, false},
             {ChestState::open, SignalKind::on, ChestState::open, false},
             {ChestState::open, SignalKind::press, ChestState::open, false},
             {ChestState::open, SignalKind::off, ChestState::open, false},
         }) {
        SCOPED_TRACE(fmt::format("saved {}, {} landed", static_cast<int>(saved), static_cast<int>(landed)));
        DeviceScene played(graph);
        played.steps(announcementSteps);
        SaveData save = played.save();
        if (saved == ChestState::open) {
            save.chests.put(chest, ChestState::open);
        }
        save.running.put(
            chest, RunningDevice{
                       .edge = RunningDevice::Edge{landed, 0}, .timerStep = {}, .queue = {}, .standing = {}});
        for (const bool throughTheFile : {true, false}) {
            Entered entered(graph, save, throughTheFile, played.now());
            entered.scene.steps(quietSteps);
            EXPECT_EQ(entered.scene.registry.get<Chest>(entered.scene.find(chest)).state, expected);
            EXPECT_EQ(entered.scene.everyState()["loot"], loot ? "some" : "none");
        }
    }
}

// A graph of every kind in one scene: levers, timed toggles, buttons and
// struck walls driving relays (lit or not, driven or not, some wired to
// themselves) and delay devices, one or several drivers a device, before
// doors, blocks, camera areas, fogs, chests, tiles, triggers and switched
// levers; and beside them, networks that never run quiet: an echoing ring,
// a relay wired to itself, a button and a delay device feeding each other, a
// window of hours, each of which may drive devices of the rest of the graph.
struct RandomGraph {
    DeviceGraph graph;
    bool olderSave = false;
};

// Every device wired, either way, to one of `from`, but through no wall: a
// wall blown and done joins nothing.
std::unordered_set<Uuid> networksOf(const DeviceGraph& graph, const std::vector<Uuid>& from) {
    std::unordered_map<Uuid, std::vector<Uuid>> wires;
    for (const SceneEntity& entity : graph.entities) {
        if (entity.type.type == EntityType::deviceExplosiveWall) {
            continue;
        }
        for (const Uuid& target : graph.targetsOf(entity.id)) {
            wires[entity.id].push_back(target);
            wires[target].push_back(entity.id);
        }
    }
    std::unordered_set<Uuid> reached(from.begin(), from.end());
    std::vector<Uuid> walk = from;
    while (!walk.empty()) {
        const Uuid next = walk.back();
        walk.pop_back();
        for (const Uuid& wired : wires[next]) {
            if (reached.insert(wired).second) {
                walk.push_back(wired);
            }
        }
    }
    return reached;
}

// The devices of the networks that echo from the scene's first step on,
// compared at every step; doors and blocks, which come back at the end of a
// movement, and fogs, which come back at the end of their fade, once quiet.
void compareEchoingNetworksAtEveryStep(DeviceGraph& graph, const std::vector<Uuid>& echoing) {
    const std::unordered_set<Uuid> reached = networksOf(graph, echoing);
    for (const SceneEntity& entity : graph.entities) {
        const EntityType kind = entity.type.type;
        if (reached.contains(entity.id) && kind != EntityType::doorHorizontal &&
            kind != EntityType::extendingBlockZ && kind != EntityType::fogOfWar &&
            std::ranges::find(graph.forever, entity.id) == graph.forever.end()) {
            graph.forever.push_back(entity.id);
        }
    }
}

RandomGraph randomGraph(std::mt19937& random) {
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    RandomGraph made;
    DeviceGraph& graph = made.graph;
    std::vector<Uuid> drivers;
    // A toggle or a button drives one device only.
    std::unordered_set<Uuid> single;
    std::unordered_set<Uuid> used;
    // What a network that never runs quiet may drive besides its own.
    std::vector<Uuid> receivers;
    // Relays that echo from the first step on, and so their networks.
    std::vector<Uuid> echoing;
    const auto pick = [&]() -> std::optional<Uuid> {
        std::vector<Uuid> free;
        std::ranges::copy_if(drivers, std::back_inserter(free),
                             [&](const Uuid& id) { return !used.contains(id); });
        if (free.empty()) {
            return std::nullopt;
        }
        return free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random)];
    };
    const auto feed = [&](const Uuid& target) {
        if (const std::optional<Uuid> driver = pick()) {
            graph.wire(*driver, target);
            if (single.contains(*driver)) {
                used.insert(*driver);
            }
        }
    };
    const auto feedOnceOrTwice = [&](const Uuid& target) {
        feed(target);
        if (chance(0.4)) {
            feed(target);
        }
    };
    const auto received = [&](const Uuid& target) {
        receivers.push_back(target);
        return target;
    };
    // A network that never runs quiet driving up to two devices of the rest.
    const auto driveTheRest = [&](const Uuid& source) {
        for (int i = 0, count = static_cast<int>(random() % 3); i < count && !receivers.empty(); ++i) {
            graph.wire(source, receivers[random() % receivers.size()]);
        }
    };

    for (int i = 0, count = 1 + static_cast<int>(random() % 3); i < count; ++i) {
        const Uuid toggle = graph.toggle(chance(0.5));
        single.insert(toggle);
        drivers.push_back(toggle);
    }
    if (chance(0.5)) {
        drivers.push_back(graph.timedToggle());
    }
    if (chance(0.5)) {
        const Uuid button = graph.button();
        single.insert(button);
        drivers.push_back(button);
    }
    if (chance(0.3)) {
        drivers.push_back(graph.explosiveWall(true));
    }
    for (int i = 0, count = static_cast<int>(random() % 6); i < count; ++i) {
        const bool delay = chance(0.25);
        const Uuid passing = received(delay ? graph.delay() : graph.relay(chance(0.4)));
        if (chance(0.8)) {
            feedOnceOrTwice(passing);
        }
        if (!delay && chance(0.1)) {
            graph.wire(passing, passing);
            echoing.push_back(passing);
        }
        drivers.push_back(passing);
    }
    if (chance(0.6)) {
        feedOnceOrTwice(received(graph.cameraArea(chance(0.5))));
    }
    for (int i = 0, count = 1 + static_cast<int>(random() % 3); i < count; ++i) {
        feedOnceOrTwice(received(chance(0.5) ? graph.door(chance(0.3)) : graph.block(chance(0.3))));
    }
    if (chance(0.3)) {
        feed(graph.fog());
    }
    if (chance(0.4)) {
        feed(received(graph.chest()));
    }
    if (chance(0.2)) {
        feed(chance(0.5) ? graph.tile() : graph.trigger());
    }
    if (chance(0.4)) {
        const Uuid switched = graph.toggle(chance(0.5));
        feed(switched);
        graph.wire(switched, graph.door(false));
    }
    if (chance(0.2)) {
        const Uuid first = graph.relay(chance(0.5));
        const Uuid second = graph.relay(false);
        graph.wire(first, second);
        graph.wire(second, first);
        graph.wire(second, graph.door(false));
        driveTheRest(second);
        graph.forever.insert(graph.forever.end(), {first, second});
        echoing.push_back(first);
    }
    if (chance(0.25)) {
        const Uuid itself = graph.relay(chance(0.5));
        graph.wire(itself, itself);
        if (chance(0.5)) {
            graph.wire(itself, graph.chest());
        }
        driveTheRest(itself);
        graph.forever.push_back(itself);
        echoing.push_back(itself);
    }
    if (chance(0.2)) {
        const Uuid button = graph.button();
        const Uuid delay = graph.delay(0.6f);
        graph.wire(button, delay);
        graph.wire(delay, button);
        driveTheRest(delay);
        graph.forever.insert(graph.forever.end(), {button, delay});
    }
    if (chance(0.15)) {
        const Uuid timed = graph.timedToggle(4.0f * 3600.0f);
        graph.wire(timed, graph.door(false));
        driveTheRest(timed);
        graph.forever.push_back(timed);
    }
    compareEchoingNetworksAtEveryStep(graph, echoing);
    made.olderSave = chance(0.2);
    return made;
}

// Up to six presses of random devices at random moments, then a wait: every
// step of it is a moment to save at.
Moves randomMoves(std::mt19937& random, const DeviceGraph& graph) {
    Moves moves;
    for (int i = 0, count = 1 + static_cast<int>(random() % 6); i < count; ++i) {
        moves.emplace_back(graph.pressable[random() % graph.pressable.size()]);
        moves.insert(moves.end(), random() % 25, std::nullopt);
    }
    moves.insert(moves.end(), 10, std::nullopt);
    return moves;
}

TEST(SavedInMotion, RandomGraphsSavedAtEveryStepComeBackAsPlayLeavesThem) {
    // More rounds on a developer's machine: ZVZ_RESTORE_ROUNDS=2000, and
    // other graphs with ZVZ_RESTORE_SEED.
    const char* seed = std::getenv("ZVZ_RESTORE_SEED");
    std::mt19937 random(seed != nullptr ? static_cast<unsigned>(std::atol(seed)) : 5901u);
    const char* asked = std::getenv("ZVZ_RESTORE_ROUNDS");
    const int rounds = asked != nullptr ? std::atoi(asked) : 4;
    for (int round = 0; round < rounds; ++round) {
        const RandomGraph made = randomGraph(random);
        const Moves moves = randomMoves(random, made.graph);
        SCOPED_TRACE(fmt::format("round {}", round));
        expectEveryStepComesBack(made.graph, moves, {.olderSave = made.olderSave});
        if (HasFailure()) {
            return;
        }
    }
}

// An older save recorded the devices as they stood: a wall saved in its
// blast, its hatch and fog not yet reached. Every driver of theirs has an
// entry and speaks on, so on was on its way.
TEST(SavedInMotion, AnOlderSaveTakenInAWallsBlastOpensTheHatchAndClearsTheFog) {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall();
    const Uuid hatch = graph.door(false);
    const Uuid fog = graph.fog();
    graph.wire(wall, hatch);
    graph.wire(wall, fog);
    SaveData save;
    save.version = standingVersion;
    save.maxHealth = 3;
    save.explosiveWalls.put(wall, ExplosiveWallState::destroyed);
    for (const DeviceGraph& ordered : {graph, graph.reversed()}) {
        Entered entered(ordered, save, true);
        DeviceScene& scene = entered.scene;
        for (const int steps : {1, quietSteps}) {
            scene.steps(steps);
            EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(hatch)).state, DoorState::open);
            EXPECT_FALSE(scene.registry.context<PhysicsWorld>().collisionGroups.isMember(scene.find(hatch),
                                                                                         "devices"));
            EXPECT_FALSE(scene.registry.get<FogOfWar>(scene.find(fog)).isDrawn());
        }
        EXPECT_TRUE(scene.sounds().empty());
        // Saved again, it says so in the entries themselves.
        const SaveData again = scene.save(save);
        ASSERT_NE(again.doors.find(hatch), nullptr);
        EXPECT_EQ(*again.doors.find(hatch), DoorState::open);
        ASSERT_NE(again.fogsOfWar.find(fog), nullptr);
        EXPECT_EQ(*again.fogsOfWar.find(fog), FogOfWarState::destroyed);
    }
}

// Two relays that echo each other never run quiet: the save records them
// as they stand, with the signal on its way between them.
TEST(SavedInMotion, ADeviceRingThatNeverRunsQuietIsRecordedAsItStands) {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid first = graph.relay(false);
    const Uuid second = graph.relay(false);
    const Uuid door = graph.door(false);
    graph.wire(lever, first);
    graph.wire(first, second);
    graph.wire(second, first);
    graph.wire(second, door);
    DeviceScene scene(graph);
    play(scene, script({lever, 5}), 6);
    const SaveData save = scene.save();
    EXPECT_EQ(*save.toggles.find(lever), ToggleState::on);
    EXPECT_EQ(*save.doors.find(door), DoorState::open);
    const RunningDevice* running = save.running.find(first);
    const RunningDevice* other = save.running.find(second);
    ASSERT_TRUE(running != nullptr || other != nullptr);
}

} // namespace
} // namespace zvz
