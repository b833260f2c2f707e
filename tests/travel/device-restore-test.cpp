// A scene's devices through a save file and into a fresh world, as after
// quitting and starting again: everything comes back as it stood when saved,
// with no sound, no movement and nothing switched, and saving again writes the
// same bytes. The chains that once came back wrong are named, each with its
// devices in both orders of the scene file, and so are the rules by which a
// save of the older kind, recorded as things stood, is read. Runs the real
// world step without a window.
#include "actor/device-signal.hpp"
#include "devices/door.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/signal-device.hpp"
#include "devices/toggle.hpp"
#include "physics/physics-world.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "scene/camera-settings.hpp"
#include "scene/materialize-entity.hpp"
#include "support/device-graph.hpp"
#include "support/older-saves.hpp"
#include "support/temporary-directory.hpp"
#include "travel/device-restore.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace zvz {
namespace {

using test::DeviceGraph;
using test::DeviceScene;
using test::idNumber;
using test::OlderSave;
using test::script;

// Long enough for every pulse, delay and movement of these graphs to end.
constexpr int settleSteps = 150;
// Long enough for the first announcements of the longest relay chain here
// to have arrived everywhere.
constexpr int announcementSteps = 10;

// What a player sees of each device, by its id.
using Looks = std::map<std::string, std::string>;

struct Played {
    std::vector<uint8_t> savedBytes;
    bool atRest = true;
    // What a reload must show: for each device, what it showed at the save or
    // once everything running then had ended. Where a save was taken inside a
    // pulse, doors and blocks that come back as saved show only their state:
    // one saved in its movement comes back standing.
    Looks expected;
    Looks untouched;
};

std::string idText(const Uuid& id) {
    return fmt::format("{}", id);
}

// Whose level a lasting driver holds on at the save: reached from a toggle
// that is on, or a relay that carries on once every pulse has ended, through
// relays and delay devices that carry on then. By the devices' states at the
// save and once everything had ended.
std::unordered_set<std::string> heldOn(const DeviceGraph& graph, const Looks& atSave, const Looks& settled) {
    std::unordered_map<std::string, std::vector<std::string>> targets;
    for (const SceneEntity& entity : graph.entities) {
        for (const Uuid& target : graph.targetsOf(entity.id)) {
            if (settled.contains(idText(target))) {
                targets[idText(entity.id)].push_back(idText(target));
            }
        }
    }
    const auto passesOn = [&](const std::string& id) {
        return settled.at(id).starts_with("relay") || settled.at(id).starts_with("delay");
    };
    const auto carriesOn = [&](const std::string& id) {
        return settled.at(id) == "relay lit" || settled.at(id) == "delay on";
    };
    std::vector<std::string> waiting;
    for (const auto& [id, state] : atSave) {
        if (state == "toggle on" || settled.at(id) == "relay lit") {
            std::ranges::copy(targets[id], std::back_inserter(waiting));
        }
    }
    std::unordered_set<std::string> held;
    while (!waiting.empty()) {
        const std::string id = waiting.back();
        waiting.pop_back();
        if ((passesOn(id) && !carriesOn(id)) || !held.insert(id).second) {
            continue;
        }
        if (passesOn(id)) {
            std::ranges::copy(targets[id], std::back_inserter(waiting));
        }
    }
    return held;
}

// Plays `presses` (ids, one a step, `std::nullopt` for a step of waiting),
// saves, and plays on until everything rests. A pulse or a signal queued in
// a delay device that runs at the save counts as run to its end, but only
// for a device no lasting driver holds on; a door or block at its starting
// state was saved so, and comes back so.
Played play(const DeviceGraph& graph, const std::vector<std::optional<Uuid>>& presses) {
    DeviceScene scene(graph);
    scene.steps(announcementSteps);
    for (const std::optional<Uuid>& press : presses) {
        if (press) {
            scene.press(*press);
        } else {
            scene.step();
        }
    }
    Played played;
    // As the version before wrote it: the quiet states, read by its rules.
    SaveData save = scene.save();
    save.version = quietVersion;
    played.savedBytes = encodeSaveData(save);
    const Looks atSave = scene.looks();
    const Looks atSaveStates = scene.looks(DeviceScene::stateOnly);
    const std::vector<std::string> kept = scene.keptInSave();
    const std::unordered_set<std::string> standingAsSaved(kept.begin(), kept.end());
    scene.steps(settleSteps);
    const Looks settled = scene.looks();
    played.atRest = atSave == settled;
    const std::unordered_set<std::string> held =
        heldOn(graph, atSaveStates, scene.looks(DeviceScene::stateOnly));
    for (const auto& [id, look] : settled) {
        const std::string& state = atSaveStates.at(id);
        const bool doorOrBlock = state.starts_with("door") || state.starts_with("block");
        if (played.atRest || state.starts_with("toggle") || state.starts_with("area")) {
            played.expected[id] = atSave.at(id);
        } else if (doorOrBlock && (!standingAsSaved.contains(id) || held.contains(id))) {
            played.expected[id] = state;
        } else {
            played.expected[id] = look;
        }
    }
    DeviceScene untouched(graph);
    untouched.steps(settleSteps);
    played.untouched = untouched.looks();
    return played;
}

// A fresh world of the same scene, entered with the save read back from its
// file, as after quitting and starting again.
class Reload {
  public:
    Reload(const DeviceGraph& graph, const std::vector<uint8_t>& bytes) : scene_(graph) {
        files_.write("savefile.save", std::string(bytes.begin(), bytes.end()));
        const Result<SaveData> read = readSaveFile(files_.path("savefile.save"));
        EXPECT_TRUE(read.has_value());
        loaded_ = read.value_or(SaveData{});
        restoreDeviceStates(scene_.registry, loaded_, scene_.now());
    }

    DeviceScene& scene() { return scene_; }
    // A save that holds nothing of the scene cannot be told from a scene
    // never entered: it starts as a first entry does, its relays announcing
    // their initial levels.
    bool isFirstEntry() const {
        return loaded_.doors.empty() && loaded_.toggles.empty() && loaded_.extendingBlocks.empty() &&
               loaded_.explosiveWalls.empty() && loaded_.destructibleTiles.empty() &&
               loaded_.fogsOfWar.empty() && loaded_.chests.empty() && loaded_.enterAreaActivators.empty();
    }
    std::vector<uint8_t> saveAgain() { return encodeSaveData(scene_.save(loaded_)); }

  private:
    TemporaryDirectory files_;
    DeviceScene scene_;
    SaveData loaded_;
};

// The reload's looks, doors and blocks reduced to their state where that is
// all `expected` holds of them.
Looks shown(DeviceScene& scene, const Looks& expected) {
    Looks looks = scene.looks();
    const Looks states = scene.looks(DeviceScene::stateOnly);
    for (auto& [id, look] : looks) {
        if (const auto wanted = expected.find(id);
            wanted != expected.end() && wanted->second == states.at(id)) {
            look = states.at(id);
        }
    }
    return looks;
}

// The save comes back as it was: at once, in the first steps and after a
// while; silently; and saved again to the same bytes, or, where the save was
// taken inside a pulse, to bytes that themselves come back unchanged. A save
// that holds nothing of the scene brings it back as a new start does.
// `untold`: devices whose look the save cannot tell, left unchecked.
void expectComesBack(const DeviceGraph& graph, const Played& played, const std::vector<Uuid>& untold = {}) {
    Reload reload(graph, played.savedBytes);
    if (reload.isFirstEntry()) {
        reload.scene().steps(settleSteps);
        EXPECT_EQ(reload.scene().looks(), played.untouched);
        return;
    }
    Looks expected = played.expected;
    for (const Uuid& id : untold) {
        expected.erase(idText(id));
    }
    for (const int steps : {1, 2, 5, settleSteps}) {
        reload.scene().steps(steps);
        SCOPED_TRACE(steps);
        Looks looks = shown(reload.scene(), expected);
        for (const Uuid& id : untold) {
            looks.erase(idText(id));
        }
        EXPECT_EQ(looks, expected);
    }
    EXPECT_TRUE(reload.scene().sounds().empty())
        << fmt::format("{}", fmt::join(reload.scene().sounds(), ", "));
    const std::vector<uint8_t> again = reload.saveAgain();
    if (played.atRest) {
        EXPECT_EQ(again, played.savedBytes);
        return;
    }
    Reload second(graph, again);
    second.scene().steps(settleSteps);
    EXPECT_EQ(second.scene().looks(), reload.scene().looks());
    EXPECT_EQ(second.saveAgain(), again);
}

// The same chain saved as this version saves it, at the same moment, comes
// back as play leaves it once both are quiet: every state of every device.
void expectComesBackAsPlayed(const DeviceGraph& graph, const std::vector<std::optional<Uuid>>& presses) {
    DeviceScene played(graph);
    played.steps(announcementSteps);
    for (const std::optional<Uuid>& press : presses) {
        press ? played.press(*press) : played.step();
    }
    Reload reload(graph, encodeSaveData(played.save()));
    played.steps(settleSteps);
    reload.scene().steps(settleSteps);
    EXPECT_EQ(reload.scene().everyState(), played.everyState()) << "saved as this version saves";
}

// The chains that once came back changed, each in both file orders.
struct NamedChain {
    std::string_view name;
    DeviceGraph graph;
    std::vector<std::optional<Uuid>> presses;
    // Devices whose look the save cannot tell.
    std::vector<Uuid> untold = {};
};

std::vector<std::optional<Uuid>> thenWait(std::vector<std::optional<Uuid>> presses, int steps) {
    presses.insert(presses.end(), static_cast<size_t>(steps), std::nullopt);
    return presses;
}

NamedChain relayBeforeASwitch() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid relay = graph.relay(false);
    const Uuid second = graph.toggle(false);
    const Uuid door = graph.door(false);
    graph.wire(lever, relay);
    graph.wire(relay, second);
    graph.wire(second, door);
    return {"a relay between a saved toggle and a second toggle", graph, thenWait({lever}, settleSteps)};
}

NamedChain relayBeforeATimedToggle() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid relay = graph.relay(false);
    const Uuid timed = graph.timedToggle();
    const Uuid door = graph.door(false);
    graph.wire(lever, relay);
    graph.wire(relay, timed);
    graph.wire(timed, door);
    return {"a relay between a saved toggle and a timed toggle", graph, thenWait({lever}, settleSteps)};
}

NamedChain twoRelaysBeforeASwitch() {
    DeviceGraph graph;
    const Uuid second = graph.toggle(false);
    const Uuid door = graph.door(false);
    const Uuid near = graph.relay(false);
    const Uuid far = graph.relay(false);
    const Uuid lever = graph.toggle(false);
    graph.wire(lever, far);
    graph.wire(far, near);
    graph.wire(near, second);
    graph.wire(second, door);
    return {"two relays, the second toggle first in the file", graph, thenWait({lever}, settleSteps)};
}

NamedChain twoSavedDriversOfOneDoor() {
    DeviceGraph graph;
    const Uuid first = graph.toggle(true);
    const Uuid second = graph.toggle(false);
    const Uuid door = graph.door(false);
    graph.wire(first, door);
    graph.wire(second, door);
    return {"two saved levers of one door", graph, thenWait({first, second}, settleSteps)};
}

NamedChain twoSavedDriversTheLastShuttingTheDoor() {
    DeviceGraph graph;
    const Uuid first = graph.toggle(false);
    const Uuid second = graph.toggle(true);
    const Uuid door = graph.door(true);
    graph.wire(first, door);
    graph.wire(second, door);
    return {"two saved levers of an open door, the last shutting it", graph,
            thenWait({first, second}, settleSteps)};
}

NamedChain unlitRelayBesideASavedLever() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid unlit = graph.relay(false);
    const Uuid block = graph.block(false);
    graph.wire(lever, block);
    graph.wire(unlit, block);
    return {"an unlit relay beside a saved lever", graph, thenWait({lever}, settleSteps)};
}

NamedChain gateSavedInItsWindow() {
    DeviceGraph graph;
    const Uuid timed = graph.timedToggle();
    const Uuid relay = graph.relay(false);
    const Uuid gate = graph.door(false);
    const Uuid block = graph.block(false);
    graph.wire(timed, relay);
    graph.wire(relay, gate);
    graph.wire(relay, block);
    return {"a gate saved in its timed window", graph, thenWait({timed}, 30)};
}

// Devices that more than one driver reaches, and pulses and queued signals
// running at the save.
NamedChain twoLeversThroughRelaysTheSecondShuttingTheDoor() {
    DeviceGraph graph;
    const Uuid first = graph.toggle(false);
    const Uuid second = graph.toggle(true);
    const Uuid firstRelay = graph.relay(false);
    const Uuid secondRelay = graph.relay(false);
    const Uuid door = graph.door(false);
    graph.wire(first, firstRelay);
    graph.wire(second, secondRelay);
    graph.wire(firstRelay, door);
    graph.wire(secondRelay, door);
    return {"two levers through relays on one door, the second shutting it", graph,
            script({first, 60, second, settleSteps})};
}

NamedChain untouchedLeverBesideATimedToggle() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid timed = graph.timedToggle();
    const Uuid door = graph.door(false);
    graph.wire(lever, door);
    graph.wire(timed, door);
    return {"an untouched lever and a timed toggle on one door, saved in its window", graph,
            script({timed, 10})};
}

// A lever that starts on holds its door on, switched or not; a relay it
// never spoke to carries its own off, and holds nothing.
NamedChain leverStartingOnBesideATimedToggle(bool throughARelay) {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid timed = graph.timedToggle();
    const Uuid door = graph.door(false);
    if (throughARelay) {
        const Uuid relay = graph.relay(false);
        graph.wire(lever, relay);
        graph.wire(relay, door);
    } else {
        graph.wire(lever, door);
    }
    graph.wire(timed, door);
    return {throughARelay
                ? "an untouched lever that starts on, through an unlit relay, and a timed toggle on one door"
                : "an untouched lever that starts on and a timed toggle on one door, saved in its window",
            graph, script({timed, 10})};
}

NamedChain buttonEndsARelayALeverLit() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid button = graph.button();
    const Uuid relay = graph.relay(false);
    const Uuid block = graph.block(false);
    graph.wire(lever, relay);
    graph.wire(button, relay);
    graph.wire(relay, block);
    // The lever holds the relay on, as far as the save can tell.
    return {"a lever and a button on a relay before a block, the button's end lowering it",
            graph,
            script({lever, 60, button, settleSteps}),
            {relay}};
}

NamedChain offWaitingInADelay() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid delay = graph.delay();
    const Uuid door = graph.door(false);
    graph.wire(lever, delay);
    graph.wire(delay, door);
    return {"a lever's off waiting in a delay before an open door", graph, script({lever, 80, lever, 5})};
}

NamedChain onceLitAreaSwitchedBack(bool enabled) {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid relay = graph.relay(true);
    const Uuid area = graph.cameraArea(enabled);
    graph.wire(lever, relay);
    graph.wire(relay, area);
    return {enabled ? "a lever before a lit relay before an area starting enabled"
                    : "a lever before a lit relay before an area starting disabled",
            graph, script({lever, settleSteps})};
}

NamedChain buttonThroughADelaySavedWithTheStepsOut() {
    DeviceGraph graph;
    const Uuid button = graph.button();
    const Uuid delay = graph.delay();
    const Uuid low = graph.block(false);
    const Uuid high = graph.block(false);
    graph.wire(button, delay);
    graph.wire(delay, low);
    graph.wire(delay, high);
    return {"a button through a delay, saved with its steps out", graph, script({button, 30})};
}

NamedChain leverAndButtonTheLeverOpening() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid button = graph.button();
    const Uuid door = graph.door(false);
    graph.wire(lever, door);
    graph.wire(button, door);
    return {"a lever and a button on one door, saved open by the lever", graph,
            script({button, 80, lever, settleSteps})};
}

NamedChain litRelayAndButtonTheRelayOpening() {
    DeviceGraph graph;
    const Uuid relay = graph.relay(true);
    const Uuid button = graph.button();
    const Uuid door = graph.door(false);
    graph.wire(relay, door);
    graph.wire(button, door);
    return {"a lit relay and a button on one door, saved open by the relay", graph, script({settleSteps})};
}

NamedChain litRelayBehindAnUnlitOne() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid unlit = graph.relay(false);
    const Uuid lit = graph.relay(true);
    const Uuid door = graph.door(false);
    const Uuid aside = graph.toggle(false);
    graph.wire(lever, unlit);
    graph.wire(unlit, lit);
    graph.wire(lit, door);
    return {"a lit relay behind an unlit one", graph, script({aside, settleSteps})};
}

TEST(DeviceRestore, TheChainsThatCameBackChangedNowComeBackAsSaved) {
    for (const NamedChain& chain : {relayBeforeASwitch(), relayBeforeATimedToggle(), twoRelaysBeforeASwitch(),
                                    twoSavedDriversOfOneDoor(), twoSavedDriversTheLastShuttingTheDoor(),
                                    unlitRelayBesideASavedLever(), gateSavedInItsWindow()}) {
        for (const DeviceGraph& graph : {chain.graph, chain.graph.reversed()}) {
            SCOPED_TRACE(fmt::format("{}, {} first", chain.name, fmt::format("{}", graph.entities[0].id)));
            expectComesBack(graph, play(graph, chain.presses), chain.untold);
            expectComesBackAsPlayed(graph, chain.presses);
        }
    }
}

TEST(DeviceRestore, DevicesSeveralDriversReachComeBackAsSavedOrAsTheirPulsesEnd) {
    for (const NamedChain& chain :
         {twoLeversThroughRelaysTheSecondShuttingTheDoor(), untouchedLeverBesideATimedToggle(),
          leverStartingOnBesideATimedToggle(false), leverStartingOnBesideATimedToggle(true),
          buttonEndsARelayALeverLit(), offWaitingInADelay(), onceLitAreaSwitchedBack(false),
          onceLitAreaSwitchedBack(true), buttonThroughADelaySavedWithTheStepsOut(),
          leverAndButtonTheLeverOpening(), litRelayAndButtonTheRelayOpening(), litRelayBehindAnUnlitOne()}) {
        for (const DeviceGraph& graph : {chain.graph, chain.graph.reversed()}) {
            SCOPED_TRACE(fmt::format("{}, {} first", chain.name, fmt::format("{}", graph.entities[0].id)));
            expectComesBack(graph, play(graph, chain.presses), chain.untold);
            expectComesBackAsPlayed(graph, chain.presses);
        }
    }
}

// A blown-up wall lights two relays before a door that a lever, switched on
// and off again, also drives: the door stood shut at the save, having no
// entry, and comes back shut, the relays lit.
TEST(DeviceRestore, ADoorWithoutAnEntryComesBackAtItsStartingState) {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall();
    const Uuid near = graph.relay(false);
    const Uuid far = graph.relay(false);
    const Uuid lever = graph.toggle(false);
    const Uuid door = graph.door(false);
    graph.wire(wall, near);
    graph.wire(near, far);
    graph.wire(far, door);
    graph.wire(lever, door);
    SaveData save;
    save.version = quietVersion;
    save.maxHealth = 3;
    save.explosiveWalls.put(wall, ExplosiveWallState::destroyed);
    for (const DeviceGraph& ordered : {graph, graph.reversed()}) {
        DeviceScene scene(ordered);
        restoreDeviceStates(scene.registry, save, scene.now());
        for (const int steps : {1, settleSteps}) {
            scene.steps(steps);
            EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(door)).state, DoorState::closed);
            EXPECT_TRUE(
                scene.registry.context<PhysicsWorld>().collisionGroups.isMember(scene.find(door), "devices"));
            EXPECT_FALSE(scene.registry.get<SignalDevice>(scene.find(near)).isOff);
            EXPECT_FALSE(scene.registry.get<SignalDevice>(scene.find(far)).isOff);
        }
        EXPECT_TRUE(scene.sounds().empty());
    }
}

// A fired device holds its target on for good: a door that a blown-up wall
// opened and a timed toggle also drives stays open, though it was saved in
// the timed toggle's window.
TEST(DeviceRestore, ABlownUpWallHoldsItsDoorOpenThroughATimedWindow) {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall();
    const Uuid timed = graph.timedToggle();
    const Uuid door = graph.door(false);
    graph.wire(wall, door);
    graph.wire(timed, door);
    SaveData save;
    save.version = quietVersion;
    save.maxHealth = 3;
    save.explosiveWalls.put(wall, ExplosiveWallState::destroyed);
    save.doors.put(door, DoorState::open);
    DeviceScene scene(graph);
    restoreDeviceStates(scene.registry, save, scene.now());
    scene.steps(settleSteps);
    EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(door)).state, DoorState::open);
    EXPECT_TRUE(scene.sounds().empty());
}

// A send reaches the first entity that carries the id; the restore wires
// the same way, whichever way the save reads.
TEST(DeviceRestore, TwoRelaysSharingAnIdComeBackAsTheLeverLeftThem) {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(false);
    const Uuid reached = graph.relay(false);
    const Uuid firstDoor = graph.door(false);
    graph.wire(reached, firstDoor);
    const Uuid twin = graph.relay(false);
    const Uuid secondDoor = graph.door(false);
    graph.wire(twin, secondDoor);
    graph.wire(lever, reached);
    graph.entity(twin).id = reached;
    DeviceScene played(graph);
    played.steps(announcementSteps);
    played.press(lever);
    played.steps(settleSteps);
    const auto relays = [](DeviceScene& scene) {
        std::vector<bool> lit;
        for (const Entity relay : scene.registry.storageFor<SignalDevice>().set().dense()) {
            lit.push_back(!scene.registry.get<SignalDevice>(relay).isOff);
        }
        return lit;
    };
    ASSERT_EQ(relays(played), (std::vector<bool>{true, false}));
    SaveData save = played.save();
    for (const uint64_t version : {completeVersion, quietVersion, standingVersion}) {
        SCOPED_TRACE(version);
        save.version = version;
        Reload reload(graph, encodeSaveData(save));
        reload.scene().steps(settleSteps);
        EXPECT_EQ(relays(reload.scene()), relays(played));
        EXPECT_EQ(reload.scene().looks(), played.looks());
    }
}

TEST(DeviceRestore, AGateSavedInItsWindowComesBackShut) {
    const NamedChain chain = gateSavedInItsWindow();
    const Played played = play(chain.graph, chain.presses);
    Reload reload(chain.graph, played.savedBytes);
    const Entity gate = reload.scene().find(idNumber(3));
    reload.scene().steps(2);
    EXPECT_EQ(reload.scene().registry.get<DoorDevice>(gate).state, DoorState::closed);
    EXPECT_TRUE(reload.scene().registry.context<PhysicsWorld>().collisionGroups.isMember(gate, "devices"));
}

// An entry holds the state it names, also one that only an edited save or
// a changed scene can give (a block's entry is kept for the state an on
// level gives).
TEST(DeviceRestore, ABlockComesBackInTheStateItsEntryNames) {
    for (const bool inverted : {false, true}) {
        for (const ExtendingBlockZState saved :
             {ExtendingBlockZState::extended, ExtendingBlockZState::retracted}) {
            SCOPED_TRACE(fmt::format("inverted {}, saved {}", inverted, static_cast<int>(saved)));
            DeviceGraph graph;
            const Uuid block = graph.block(inverted);
            SaveData save;
            save.version = quietVersion;
            save.maxHealth = 3;
            save.extendingBlocks.put(block, saved);
            DeviceScene scene(graph);
            restoreDeviceStates(scene.registry, save, scene.now());
            scene.steps(3);
            EXPECT_EQ(scene.registry.get<ExtendingBlockZ>(scene.find(block)).state, saved);
        }
    }
}

// A save that neither names a scene as collected nor holds an entry of it
// written by an older version was saved before the scene was ever entered:
// its lit relays announce their level, and the door one drives opens as at
// a first entry, whichever way the save reads.
TEST(DeviceRestore, ASceneTheSaveHoldsNothingOfStartsAsAFirstEntry) {
    DeviceGraph graph;
    const Uuid relay = graph.relay(true);
    const Uuid door = graph.door(false);
    graph.wire(relay, door);
    for (const uint64_t version : {completeVersion, quietVersion, standingVersion}) {
        SCOPED_TRACE(version);
        SaveData save;
        save.version = version;
        save.maxHealth = 3;
        save.doors.put(idNumber(999), DoorState::open);
        DeviceScene scene(graph);
        restoreDeviceStates(scene.registry, save, scene.now());
        scene.steps(settleSteps);
        EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(door)).state, DoorState::open);
    }
}

// Two saved levers of one relay that disagree: which spoke last is not in
// the save, and on wins, whatever their order in the file.
TEST(DeviceRestore, ARelayTwoSavedLeversDisagreeAboutComesBackLit) {
    DeviceGraph graph;
    const Uuid first = graph.toggle(true);
    const Uuid second = graph.toggle(false);
    const Uuid relay = graph.relay(false);
    const Uuid lamp = graph.relay(false);
    graph.wire(first, relay);
    graph.wire(second, relay);
    graph.wire(relay, lamp);
    SaveData save;
    save.version = quietVersion;
    save.maxHealth = 3;
    save.toggles.put(first, ToggleState::off);
    save.toggles.put(second, ToggleState::on);
    for (const DeviceGraph& ordered : {graph, graph.reversed()}) {
        DeviceScene scene(ordered);
        restoreDeviceStates(scene.registry, save, scene.now());
        scene.steps(3);
        EXPECT_FALSE(scene.registry.get<SignalDevice>(scene.find(relay)).isOff);
        EXPECT_FALSE(scene.registry.get<SignalDevice>(scene.find(lamp)).isOff);
        EXPECT_TRUE(scene.sounds().empty());
    }
}

// The rules by which a save of the older kind, recorded as things stood, is
// read: each case a scene, a save as such a game wrote it, and what the
// restore must make of it, in both file orders.
struct OlderSaveCase {
    OlderSaveCase(std::string_view title, const OlderSave& made, const Uuid& device, std::string state)
        : name(title), graph(made), save(made.save), checked(device), expected(std::move(state)) {}

    std::string_view name;
    DeviceGraph graph;
    SaveData save;
    // The device and the state it must stand in once restored and run on.
    Uuid checked;
    std::string expected;
};

// A lever starting on, through a relay that starts lit, and a button drive
// one door; the lever was switched off, and the game saved in the button's
// window. The relay carries the lever's off: nothing holds the door.
OlderSaveCase leverSwitchedOffThroughALitRelayBesideAButton() {
    OlderSave made;
    const Uuid lever = made.toggle(true);
    const Uuid relay = made.relay(true);
    const Uuid button = made.button();
    const Uuid door = made.door(false);
    made.wire(lever, relay);
    made.wire(relay, door);
    made.wire(button, door);
    made.saved(lever, ToggleState::off);
    made.saved(door, DoorState::open);
    return {"a lever switched off, through a lit relay, a button's window on the door", made, door,
            "door closed"};
}

// An unlit relay no one drives announces its off to a lit one after the lit
// one's own on: the lit one ends unlit, and so does the relay after it.
OlderSaveCase litRelayBehindAnAnnouncingOne(bool checkTheLitOne) {
    OlderSave made;
    const Uuid unlit = made.relay(false);
    const Uuid lit = made.relay(true);
    const Uuid after = made.relay(false);
    const Uuid aside = made.toggle(false);
    made.wire(unlit, lit);
    made.wire(lit, after);
    made.wire(aside, made.door(false));
    made.saved(aside, ToggleState::on);
    if (checkTheLitOne) {
        return {"a lit relay an unlit one announces to", made, lit, "relay unlit"};
    }
    return {"a relay after a lit relay behind an unlit one that announces to it", made, after, "relay unlit"};
}

// A lever that starts on and was never switched says nothing to the delay
// device it drives, which carries off: its hold ends there, and the door
// saved in a timed toggle's window shuts.
OlderSaveCase untouchedLeverBehindADelay() {
    OlderSave made;
    const Uuid lever = made.toggle(true);
    const Uuid delay = made.delay();
    const Uuid door = made.door(false);
    made.wire(lever, delay);
    made.wire(delay, door);
    made.wire(made.timedToggle(), door);
    made.saved(door, DoorState::open);
    return {"an untouched lever starting on, behind a delay device, and a timed window", made, door,
            "door closed"};
}

// A lever that starts on and was never switched keeps no entry, yet holds
// the door it drives: saved open in a timed toggle's window, it stays open.
OlderSaveCase untouchedLeverStartingOnBesideATimedToggle() {
    OlderSave made;
    const Uuid lever = made.toggle(true);
    const Uuid door = made.door(false);
    made.wire(lever, door);
    made.wire(made.timedToggle(), door);
    made.saved(door, DoorState::open);
    return {"an untouched lever starting on holding its door through a timed window", made, door,
            "door open"};
}

// A saved lever that is on holds its door on through a relay or a delay
// device that carries its on, so a timed toggle's window on the same door
// does not end it.
OlderSaveCase leverHoldingThrough(bool delay) {
    OlderSave made;
    const Uuid lever = made.toggle(false);
    const Uuid between = delay ? made.delay() : made.relay(false);
    const Uuid timed = made.timedToggle();
    const Uuid door = made.door(false);
    made.wire(lever, between);
    made.wire(between, door);
    made.wire(timed, door);
    made.saved(lever, ToggleState::on);
    made.saved(door, DoorState::open);
    return {delay ? "a lever holding its door through a delay device"
                  : "a lever holding its door through a relay",
            made, door, "door open"};
}

// A saved lever's level goes on through a delay device: the relay after it
// comes back lit, and the delay device itself shows on.
OlderSaveCase leverThroughADelay(bool checkTheRelay) {
    OlderSave made;
    const Uuid lever = made.toggle(false);
    const Uuid delay = made.delay();
    const Uuid relay = made.relay(false);
    made.wire(lever, delay);
    made.wire(delay, relay);
    made.saved(lever, ToggleState::on);
    if (checkTheRelay) {
        return {"a lever's level through a delay device to a relay", made, relay, "relay lit"};
    }
    return {"a delay device a saved lever's on reaches", made, delay, "delay on"};
}

// Saved while a pulse held a door open, or while an off waited in a delay
// device before it: only a lever that is on holds the door, so one saved
// off leaves the pulse's end, or the queued off, to shut it.
OlderSaveCase doorSavedOpenBeforeItsEnd(bool delay) {
    OlderSave made;
    const Uuid lever = made.toggle(false);
    const Uuid door = made.door(false);
    if (delay) {
        const Uuid queued = made.delay();
        made.wire(lever, queued);
        made.wire(queued, door);
    } else {
        made.wire(lever, door);
        made.wire(made.timedToggle(), door);
    }
    made.saved(lever, ToggleState::off);
    made.saved(door, DoorState::open);
    return {delay ? "a lever's off waiting in a delay device before an open door"
                  : "a lever saved off beside a timed toggle's window on an open door",
            made, door, "door closed"};
}

// A relay lit by its own first announcement, which nothing drives, holds
// its door on through a timed toggle's window.
OlderSaveCase litRelayHoldingBesideATimedToggle() {
    OlderSave made;
    const Uuid relay = made.relay(true);
    const Uuid timed = made.timedToggle();
    const Uuid door = made.door(false);
    made.wire(relay, door);
    made.wire(timed, door);
    made.saved(door, DoorState::open);
    return {"a relay lit from the start holding its door through a timed window", made, door, "door open"};
}

// A fired wall, tile or trigger holds its door on for good: the door, saved
// open in a timed toggle's window, stays open.
OlderSaveCase firedDeviceHoldingBesideATimedToggle(std::string_view name, Uuid (OlderSave::*fire)()) {
    OlderSave made;
    const Uuid fired = (made.*fire)();
    const Uuid timed = made.timedToggle();
    const Uuid door = made.door(false);
    made.wire(fired, door);
    made.wire(timed, door);
    made.saved(door, DoorState::open);
    return {name, made, door, "door open"};
}

// A door without an entry stood at its starting state unless every driver
// that reaches it speaks one level. A relay nothing drives speaks none,
// nor does a lever never switched: the door beside a lever saved on or off
// stays where it started.
OlderSaveCase doorBesideADriverSpeakingNone(bool savedOn) {
    OlderSave made;
    const Uuid lever = made.toggle(!savedOn);
    const Uuid silent = savedOn ? made.relay(false) : made.toggle(false);
    const Uuid door = made.door(!savedOn);
    made.wire(lever, door);
    made.wire(silent, door);
    made.saved(lever, savedOn ? ToggleState::on : ToggleState::off);
    if (savedOn) {
        return {"a lever saved on and a relay nothing drives, on a door without an entry", made, door,
                "door closed"};
    }
    return {"a lever saved off and one never switched, on an open door without an entry", made, door,
            "door open"};
}

// A save recorded once quiet (version 2) took the door's state as its only
// driver left it: a lever switched on and off again before a relay lit from
// the start shut the door, and the relay carries the off the door tells,
// not its own first announcement.
OlderSaveCase litRelaySwitchedOffBeforeAShutDoor() {
    OlderSave made;
    made.save.version = quietVersion;
    const Uuid lever = made.toggle(false);
    const Uuid relay = made.relay(true);
    const Uuid aside = made.toggle(false);
    made.wire(lever, relay);
    made.wire(relay, made.door(false));
    made.saved(aside, ToggleState::on);
    return {"a relay lit from the start, switched off before its door (version 2)", made, relay,
            "relay unlit"};
}

// The save's bytes as the game that wrote it left them on disk, read back by
// the game's own load, which marks each entry with the reading it keeps.
SaveData loadedAsTheGameLoadsIt(Registry& registry, const SaveData& written) {
    TemporaryDirectory files;
    const std::vector<uint8_t> bytes = encodeSaveData(written);
    files.write("savefile.save", std::string(bytes.begin(), bytes.end()));
    SaveRecords saves;
    loadSaveFile(registry, saves, files.path("savefile.save"), 0.0);
    EXPECT_TRUE(saves.worldSave.has_value());
    const SaveData loaded = saves.worldSave.value_or(SaveData{});
    EXPECT_EQ(loaded.version, completeVersion);
    EXPECT_FALSE(loaded.olderReadings.empty());
    return loaded;
}

TEST(DeviceRestore, AnOlderSaveIsReadAsThingsStoodWhenItWasWritten) {
    for (const OlderSaveCase& made :
         {leverSwitchedOffThroughALitRelayBesideAButton(), litRelayBehindAnAnnouncingOne(false),
          litRelayBehindAnAnnouncingOne(true), untouchedLeverStartingOnBesideATimedToggle(),
          litRelaySwitchedOffBeforeAShutDoor(), leverHoldingThrough(false), leverHoldingThrough(true),
          leverThroughADelay(true), leverThroughADelay(false), doorSavedOpenBeforeItsEnd(false),
          doorSavedOpenBeforeItsEnd(true), litRelayHoldingBesideATimedToggle(), untouchedLeverBehindADelay(),
          firedDeviceHoldingBesideATimedToggle("a blown-up wall holding its door through a timed window",
                                               &OlderSave::blownUpWall),
          firedDeviceHoldingBesideATimedToggle("a broken tile holding its door through a timed window",
                                               &OlderSave::brokenTile),
          firedDeviceHoldingBesideATimedToggle("a fired trigger holding its door through a timed window",
                                               &OlderSave::firedTrigger),
          doorBesideADriverSpeakingNone(true), doorBesideADriverSpeakingNone(false)}) {
        for (const auto& [graph, throughTheLoad] :
             {std::pair{made.graph, false}, std::pair{made.graph.reversed(), false},
              std::pair{made.graph, true}, std::pair{made.graph.reversed(), true}}) {
            SCOPED_TRACE(fmt::format("{}, {} first{}", made.name, fmt::format("{}", graph.entities[0].id),
                                     throughTheLoad ? ", through the game's load" : ""));
            DeviceScene scene(graph);
            restoreDeviceStates(
                scene.registry,
                throughTheLoad ? loadedAsTheGameLoadsIt(scene.registry, made.save) : made.save, scene.now());
            for (const int steps : {1, settleSteps}) {
                scene.steps(steps);
                EXPECT_EQ(scene.looks(DeviceScene::stateOnly).at(idText(made.checked)), made.expected);
            }
            EXPECT_TRUE(scene.sounds().empty());
        }
    }
}

// A save recorded once quiet (version 2): a lever saved on, a relay it
// lights and the block the relay alone drives saved out. The block tells the
// relay's level: on, so it comes back lit, and the lens, which presses only
// what stands at off, leaves it and the block be.
TEST(DeviceRestore, ARelayItsBlockTellsOnComesBackLitAndTheLensLeavesIt) {
    for (const bool inverted : {false, true}) {
        OlderSave made;
        made.save.version = quietVersion;
        const Uuid lever = made.toggle(false);
        const Uuid relay = made.relay(false);
        const Uuid block = made.block(inverted);
        made.wire(lever, relay);
        made.wire(relay, block);
        made.saved(lever, ToggleState::on);
        made.save.extendingBlocks.put(block, inverted ? ExtendingBlockZState::retracted
                                                      : ExtendingBlockZState::extended);
        for (const DeviceGraph& graph : {static_cast<const DeviceGraph&>(made), made.reversed()}) {
            SCOPED_TRACE(
                fmt::format("inverted {}, {} first", inverted, fmt::format("{}", graph.entities[0].id)));
            DeviceScene scene(graph);
            restoreDeviceStates(scene.registry, made.save, scene.now());
            scene.step();
            const Entity lamp = scene.find(relay);
            ASSERT_TRUE(scene.registry.get<DeviceComponent>(lamp).isLensActivated);
            EXPECT_FALSE(scene.registry.get<SignalDevice>(lamp).isOff);
            EXPECT_EQ(scene.registry.get<DeviceComponent>(lamp).kind, SignalKind::on);
            const std::map<std::string, std::string> before = scene.everyState({relay, block});
            scene.heroPress(relay);
            scene.steps(settleSteps);
            EXPECT_EQ(scene.everyState({relay, block}), before);
            EXPECT_TRUE(scene.sounds().empty());
        }
    }
}

TEST(DeviceRestore, ASavedLeverBeforeAHundredThousandRelaysComesBackLit) {
    const DeviceGraph graph = test::leverBeforeRelays(100'000);
    DeviceScene scene(graph);
    restoreDeviceStates(scene.registry, test::leverOnDoorOpen(graph), scene.now());
    scene.step();
    const auto lit = [&](size_t entity) {
        return !scene.registry.get<SignalDevice>(scene.find(graph.entities[entity].id)).isOff;
    };
    EXPECT_TRUE(lit(1));
    EXPECT_TRUE(lit(50'000));
    EXPECT_TRUE(lit(100'000));
    EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(graph.entities.back().id)).state, DoorState::open);
    EXPECT_TRUE(scene.sounds().empty());
}

} // namespace
} // namespace zvz
