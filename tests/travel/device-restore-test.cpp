// A scene's devices through a save file and into a fresh world, as after
// quitting and starting again: everything comes back as it stood when saved,
// with no sound, no movement and nothing switched, and saving again writes the
// same bytes. Graphs of devices are drawn at random and pressed at random, and
// the chains that once came back wrong are named among them, each with its
// devices in both orders of the scene file. Runs the real world step without
// a window.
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
#include "support/temporary-directory.hpp"
#include "travel/device-restore.hpp"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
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
using test::idNumber;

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
    played.savedBytes = encodeSaveData(scene.save());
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

// Presses and waits in turn: an id is a press, a number that many steps.
std::vector<std::optional<Uuid>> script(std::initializer_list<std::variant<Uuid, int>> moves) {
    std::vector<std::optional<Uuid>> presses;
    for (const auto& move : moves) {
        if (const Uuid* press = std::get_if<Uuid>(&move)) {
            presses.emplace_back(*press);
        } else {
            presses = thenWait(std::move(presses), std::get<int>(move));
        }
    }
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
// the same way.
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
    Reload reload(graph, encodeSaveData(played.save()));
    reload.scene().steps(settleSteps);
    EXPECT_EQ(relays(reload.scene()), relays(played));
    EXPECT_EQ(reload.scene().looks(), played.looks());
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
            save.maxHealth = 3;
            save.extendingBlocks.put(block, saved);
            DeviceScene scene(graph);
            restoreDeviceStates(scene.registry, save, scene.now());
            scene.steps(3);
            EXPECT_EQ(scene.registry.get<ExtendingBlockZ>(scene.find(block)).state, saved);
        }
    }
}

// A save that holds nothing of a scene cannot be told from one never
// entered: its lit relays announce their level, and the door one drives
// opens as at a first entry.
TEST(DeviceRestore, ASceneTheSaveHoldsNothingOfStartsAsAFirstEntry) {
    DeviceGraph graph;
    const Uuid relay = graph.relay(true);
    const Uuid door = graph.door(false);
    graph.wire(relay, door);
    SaveData save;
    save.maxHealth = 3;
    save.doors.put(idNumber(999), DoorState::open);
    DeviceScene scene(graph);
    restoreDeviceStates(scene.registry, save, scene.now());
    scene.steps(settleSteps);
    EXPECT_EQ(scene.registry.get<DoorDevice>(scene.find(door)).state, DoorState::open);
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

// A graph a save can tell. Doors and blocks have one or two drivers of any
// kind: their entry tells where they stood. Relays, delay devices and camera
// areas keep nothing, so each has one driver, and a toggle whose level
// reaches one is pressed at most once: one pressed twice is back at its
// initial state, keeps no entry, and cannot be told from one never pressed.
// A lit relay or a camera area stands where no pulse or delay reaches it;
// no delay reaches a toggle, which a queued on would switch after the save.
// A camera area flips at every on edge; a relay behind another relay sends
// in two steps running as the first announcements pass, and where it runs
// before the area its second send overwrites the first unread: so the relay
// before an area has nothing but a toggle before it.
struct RandomGraph {
    DeviceGraph graph;
    std::unordered_set<Uuid> pressOnce;
};

RandomGraph randomGraph(std::mt19937& random) {
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    RandomGraph made;
    DeviceGraph& graph = made.graph;
    // A toggle or a button drives one device only.
    std::unordered_set<Uuid> singleTarget;
    std::unordered_set<Uuid> used;
    // The toggles whose level reaches a device; the devices no pulse or
    // delay reaches; those a delay reaches.
    std::unordered_map<Uuid, std::vector<Uuid>> togglesBehind;
    std::unordered_set<Uuid> steady;
    std::unordered_set<Uuid> delayed;
    std::unordered_set<Uuid> afterARelay;
    std::vector<Uuid> drivers;

    const auto pick = [&](auto wanted) -> std::optional<Uuid> {
        std::vector<Uuid> free;
        std::ranges::copy_if(drivers, std::back_inserter(free),
                             [&](const Uuid& id) { return !used.contains(id) && wanted(id); });
        if (free.empty()) {
            return std::nullopt;
        }
        return free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random)];
    };
    const auto any = [](const Uuid&) { return true; };
    const auto isSteady = [&](const Uuid& id) { return steady.contains(id); };
    const auto undelayed = [&](const Uuid& id) { return !delayed.contains(id); };
    // `driver` signals `target`, which keeps nothing itself or has an entry.
    const auto feed = [&](std::optional<Uuid> driver, const Uuid& target, bool keepsNothing) {
        if (!driver) {
            return;
        }
        graph.wire(*driver, target);
        if (singleTarget.contains(*driver)) {
            used.insert(*driver);
        }
        if (delayed.contains(*driver)) {
            delayed.insert(target);
        }
        if (graph.entity(*driver).type.type != EntityType::toggle) {
            afterARelay.insert(target);
        }
        for (const Uuid& toggle : togglesBehind[*driver]) {
            togglesBehind[target].push_back(toggle);
            if (keepsNothing) {
                made.pressOnce.insert(toggle);
            }
        }
    };
    // A relay or delay device fed by `driver`, or by nothing.
    const auto passing = [&](const Uuid& device, std::optional<Uuid> driver) {
        feed(driver, device, true);
        if (!driver || steady.contains(*driver)) {
            steady.insert(device);
        }
        drivers.push_back(device);
    };
    const auto addToggle = [&](bool on) {
        const Uuid toggle = graph.toggle(on);
        singleTarget.insert(toggle);
        togglesBehind[toggle] = {toggle};
        steady.insert(toggle);
        drivers.push_back(toggle);
        return toggle;
    };

    for (int i = 0, count = 1 + static_cast<int>(random() % 3); i < count; ++i) {
        addToggle(chance(0.5));
    }
    if (chance(0.5)) {
        drivers.push_back(graph.timedToggle());
    }
    if (chance(0.5)) {
        const Uuid button = graph.button();
        singleTarget.insert(button);
        drivers.push_back(button);
    }
    for (int i = 0, count = static_cast<int>(random() % 5); i < count; ++i) {
        if (chance(0.25)) {
            const Uuid delay = graph.delay();
            const std::optional<Uuid> driver = pick(any);
            delayed.insert(delay);
            passing(delay, driver);
            steady.erase(delay);
            continue;
        }
        const bool lit = chance(0.4);
        const Uuid relay = graph.relay(lit);
        passing(relay, lit ? pick(isSteady) : pick(any));
    }
    if (chance(0.6)) {
        const Uuid area = graph.cameraArea(chance(0.5));
        const auto firstInItsChain = [&](const Uuid& id) {
            return isSteady(id) && !afterARelay.contains(id);
        };
        feed(chance(0.3) ? addToggle(chance(0.5)) : pick(firstInItsChain), area, true);
    }
    for (int i = 0, count = 1 + static_cast<int>(random() % 3); i < count; ++i) {
        const Uuid target = chance(0.5) ? graph.door(chance(0.3)) : graph.block(chance(0.3));
        feed(pick(any), target, false);
        if (chance(0.5)) {
            feed(pick(any), target, false);
        }
    }
    if (chance(0.5)) {
        const Uuid switched = graph.toggle(chance(0.5));
        feed(pick(undelayed), switched, false);
        graph.wire(switched, graph.door(false));
    }
    return made;
}

// Up to eight presses of random devices at random moments; then rest, or a
// save taken soon after the last, perhaps in a pulse or while a delay holds
// a signal. Not before the last press's signal has crossed its wires, a step
// a device: what a save keeps while an edge is on its way is not a state
// the restore can tell from a lasting one.
std::vector<std::optional<Uuid>> randomPresses(std::mt19937& random, const RandomGraph& made) {
    std::vector<std::optional<Uuid>> presses;
    std::unordered_map<Uuid, int> pressed;
    for (int i = 0, count = static_cast<int>(random() % 9); i < count; ++i) {
        const Uuid id = made.graph.pressable[random() % made.graph.pressable.size()];
        if (made.pressOnce.contains(id) && pressed[id] > 0) {
            continue;
        }
        ++pressed[id];
        presses.emplace_back(id);
        presses.insert(presses.end(), random() % 40, std::nullopt);
    }
    constexpr int longestWire = 8;
    return thenWait(std::move(presses),
                    random() % 2 == 0 ? settleSteps : longestWire + static_cast<int>(random() % 30));
}

// "3@0 1@35, saved at 60": which device was pressed at which step.
std::string describePresses(const std::vector<std::optional<Uuid>>& presses) {
    std::string text;
    for (size_t step = 0; step < presses.size(); ++step) {
        if (presses[step]) {
            text += fmt::format("{}@{} ", fmt::format("{}", *presses[step]).substr(24), step);
        }
    }
    return text + fmt::format("saved at {}", presses.size());
}

TEST(DeviceRestore, RandomGraphsPressedAtRandomComeBackAsSavedWhateverTheirFileOrder) {
    std::mt19937 random(5601);
    // More rounds on a developer's machine: ZVZ_RESTORE_ROUNDS=3000.
    const char* asked = std::getenv("ZVZ_RESTORE_ROUNDS");
    const int rounds = asked != nullptr ? std::atoi(asked) : 60;
    for (int round = 0; round < rounds; ++round) {
        const RandomGraph made = randomGraph(random);
        const std::vector<std::optional<Uuid>> presses = randomPresses(random, made);
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(fmt::format("round {}{}: {}{}", round, reversed ? ", reversed" : "",
                                     describePresses(presses), made.graph.describe()));
            const DeviceGraph graph = reversed ? made.graph.reversed() : made.graph;
            expectComesBack(graph, play(graph, presses));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

} // namespace
} // namespace zvz
