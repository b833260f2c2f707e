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

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zvz {
namespace {

using test::DeviceGraph;
using test::DeviceScene;
using test::idNumber;

// Long enough for every pulse, delay and movement of these graphs to end.
constexpr int settleSteps = 150;

struct Played {
    std::vector<uint8_t> savedBytes;
    std::map<std::string, std::string> looksAtSave;
    // What the world came to once every pulse running at the save had ended.
    std::vector<uint8_t> settledBytes;
    std::map<std::string, std::string> settledLooks;
};

// Plays `presses` (ids, one a step, `std::nullopt` for a step of waiting),
// saves, and plays on until everything rests.
Played play(const DeviceGraph& graph, const std::vector<std::optional<Uuid>>& presses) {
    DeviceScene scene(graph);
    scene.steps(3);
    for (const std::optional<Uuid>& press : presses) {
        if (press) {
            scene.press(*press);
        } else {
            scene.step();
        }
    }
    Played played;
    played.savedBytes = encodeSaveData(scene.save());
    played.looksAtSave = scene.looks();
    scene.steps(settleSteps);
    played.settledBytes = encodeSaveData(scene.save());
    played.settledLooks = scene.looks();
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

// What a scene comes to from a new start, untouched.
std::map<std::string, std::string> untouchedLooks(const DeviceGraph& graph) {
    DeviceScene scene(graph);
    scene.steps(settleSteps);
    return scene.looks();
}

// The save comes back as it was: at once, in the first steps and after a
// while; silently; and saved again to the same bytes. `pulseRunning`: the
// save was taken in a pulse, which counts as over. A save that holds nothing
// of the scene brings it back as a new start does.
void expectComesBack(const DeviceGraph& graph, const Played& played, bool pulseRunning = false) {
    const auto& expectedLooks = pulseRunning ? played.settledLooks : played.looksAtSave;
    if (!pulseRunning) {
        ASSERT_EQ(played.looksAtSave, played.settledLooks) << "the graph had not come to rest at the save";
    }
    Reload reload(graph, played.savedBytes);
    if (reload.isFirstEntry()) {
        reload.scene().steps(settleSteps);
        EXPECT_EQ(reload.scene().looks(), untouchedLooks(graph));
        return;
    }
    for (const int steps : {1, 2, 5, settleSteps}) {
        reload.scene().steps(steps);
        SCOPED_TRACE(steps);
        EXPECT_EQ(reload.scene().looks(), expectedLooks);
    }
    EXPECT_TRUE(reload.scene().sounds().empty())
        << fmt::format("{}", fmt::join(reload.scene().sounds(), ", "));
    EXPECT_EQ(reload.saveAgain(), played.settledBytes);
}

// The chains that once came back changed, each in both file orders.
struct NamedChain {
    std::string_view name;
    DeviceGraph graph;
    std::vector<std::optional<Uuid>> presses;
    bool pulseRunning = false;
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
    return {"a gate saved in its timed window", graph, thenWait({timed}, 30), true};
}

TEST(DeviceRestore, TheChainsThatCameBackChangedNowComeBackAsSaved) {
    for (const NamedChain& chain : {relayBeforeASwitch(), relayBeforeATimedToggle(), twoRelaysBeforeASwitch(),
                                    twoSavedDriversOfOneDoor(), twoSavedDriversTheLastShuttingTheDoor(),
                                    unlitRelayBesideASavedLever(), gateSavedInItsWindow()}) {
        for (const DeviceGraph& graph : {chain.graph, chain.graph.reversed()}) {
            SCOPED_TRACE(fmt::format("{}, {} first", chain.name, fmt::format("{}", graph.entities[0].id)));
            const Played played = play(graph, chain.presses);
            expectComesBack(graph, played, chain.pulseRunning);
        }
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

// A graph a save can tell: every relay, delay device, camera area, door and
// block has one driver, and those that carry a level only a pulse could have changed since
// the first announcements (a lit relay, a camera area) are out of the pulses'
// reach. A toggle that reaches such a device is pressed at most once: one
// pressed twice is back at its initial state, keeps no entry, and cannot be
// told from one never pressed.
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
    // The toggles whose level reaches a device, and the devices no pulse reaches.
    std::unordered_map<Uuid, std::vector<Uuid>> togglesBehind;
    std::unordered_set<Uuid> steady;
    std::vector<Uuid> drivers;

    const auto pick = [&](bool steadyOnly) -> std::optional<Uuid> {
        std::vector<Uuid> free;
        std::ranges::copy_if(drivers, std::back_inserter(free), [&](const Uuid& id) {
            return !used.contains(id) && (!steadyOnly || steady.contains(id));
        });
        if (free.empty()) {
            return std::nullopt;
        }
        return free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random)];
    };
    const auto feed = [&](std::optional<Uuid> driver, const Uuid& target, bool keepsNothing) {
        if (!driver) {
            return;
        }
        graph.wire(*driver, target);
        if (singleTarget.contains(*driver)) {
            used.insert(*driver);
        }
        for (const Uuid& toggle : togglesBehind[*driver]) {
            togglesBehind[target].push_back(toggle);
            if (keepsNothing) {
                made.pressOnce.insert(toggle);
            }
        }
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
    // Relays and a delay device, each with one driver; a lit relay only
    // where no pulse reaches it.
    for (int i = 0, count = static_cast<int>(random() % 4); i < count; ++i) {
        const bool lit = chance(0.4);
        const std::optional<Uuid> driver = pick(lit);
        const Uuid relay = graph.relay(lit);
        feed(driver, relay, true);
        if (!driver || steady.contains(*driver)) {
            steady.insert(relay);
        }
        drivers.push_back(relay);
    }
    if (chance(0.5)) {
        const std::optional<Uuid> driver = pick(false);
        const Uuid delay = graph.delay();
        feed(driver, delay, true);
        if (!driver || steady.contains(*driver)) {
            steady.insert(delay);
        }
        drivers.push_back(delay);
    }
    // A camera area flips at every on, and a relay passes on every on it
    // gets: only a lone relay or a toggle pressed once leaves a count of ons
    // that its level tells.
    if (chance(0.5)) {
        const Uuid lone = graph.relay(chance(0.5));
        const Uuid toggle = addToggle(chance(0.5));
        feed(chance(0.5) ? lone : toggle, graph.cameraArea(), true);
    }
    // Doors and blocks, one driver each: one that stands at its initial
    // state keeps no entry, and takes the level its saved driver speaks; a
    // second driver could have spoken last unsaved. (Two saved drivers of one
    // door are among the named chains.)
    for (int i = 0, count = 1 + static_cast<int>(random() % 3); i < count; ++i) {
        const Uuid target = chance(0.5) ? graph.door(chance(0.3)) : graph.block(chance(0.3));
        feed(pick(false), target, false);
    }
    if (chance(0.5)) {
        const Uuid switched = graph.toggle(chance(0.5));
        feed(pick(false), switched, false);
        graph.wire(switched, graph.door(false));
    }
    return made;
}

// Up to eight presses of random devices at random moments, then rest.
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
    return thenWait(std::move(presses), settleSteps);
}

TEST(DeviceRestore, RandomGraphsPressedAtRandomComeBackAsSavedWhateverTheirFileOrder) {
    std::mt19937 random(5601);
    for (int round = 0; round < 60; ++round) {
        const RandomGraph made = randomGraph(random);
        const std::vector<std::optional<Uuid>> presses = randomPresses(random, made);
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(
                fmt::format("round {}{}:{}", round, reversed ? ", reversed" : "", made.graph.describe()));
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
