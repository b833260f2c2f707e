// A scene saved, or left, while its devices are in motion: a press just
// made, a blast begun, a pulse running, a signal waiting in a delay device
// or crossing a chain of relays. Whatever was on its way lands: the scene
// comes back, through the save file or through leaving it and entering it
// again, as play would have left it once its devices ran quiet. Proven
// against play itself: the played world is run on without input until
// quiet, and so is the reloaded one, and every device must show alike.
// Runs the real world step without a window.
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

// Long enough for the first announcements of the longest chain here.
constexpr int announcementSteps = 40;
// Long enough for every pulse, delay, blast and movement here to end.
constexpr int quietSteps = 200;

using Looks = std::map<std::string, std::string>;
using test::Moves;
using test::script;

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

// A fresh world of the scene entered with `save`: through the file, as
// after quitting and starting again, or as it is, as a scene change keeps it.
struct Entered {
    Entered(const DeviceGraph& graph, const SaveData& save, bool throughTheFile) : scene(graph) {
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

// What a player sees once quiet, without the devices the save cannot tell.
Looks seen(DeviceScene& scene, const std::vector<Uuid>& untold) {
    Looks looks = scene.looks();
    for (const Uuid& id : untold) {
        looks.erase(fmt::format("{}", id));
    }
    return looks;
}

bool holdsNothing(const SaveData& save) {
    return save.doors.empty() && save.toggles.empty() && save.extendingBlocks.empty() &&
           save.explosiveWalls.empty() && save.destructibleTiles.empty() && save.fogsOfWar.empty() &&
           save.chests.empty() && save.enterAreaActivators.empty();
}

// Saves at every step of `moves` in turn: the world played that far and run
// on without input until quiet, and a world entered with its save and run
// as long, show every device alike. A save that holds nothing of the scene,
// every device at its starting state, cannot be told from a scene never
// entered: it comes back as a first entry does, its lit relays announcing. Saves at even steps go through the
// file, as after quitting and starting again; saves at odd steps are entered as they are, as leaving the
// scene and coming back keeps them. Once the last press is made the rest is waiting, and every later save
// point runs on to the same quiet world. Collecting changes nothing: a world saved in the thick of it and
// played on to the end shows what one never saved shows.
void expectEveryStepComesBack(const DeviceGraph& made, const Moves& moves,
                              const std::vector<Uuid>& untold = {}) {
    size_t afterLastPress = 0;
    for (size_t move = 0; move < moves.size(); ++move) {
        afterLastPress = moves[move] ? move + 1 : afterLastPress;
    }
    for (const DeviceGraph& graph : {made, made.reversed()}) {
        SCOPED_TRACE(
            fmt::format("{} first{}", fmt::format("{}", graph.entities[0].id).substr(24), graph.describe()));
        DeviceScene unsaved(graph);
        play(unsaved, moves, moves.size());
        unsaved.steps(quietSteps);
        const Looks finalQuiet = seen(unsaved, untold);
        DeviceScene untouched(graph);
        untouched.steps(announcementSteps + quietSteps);
        const Looks firstEntry = seen(untouched, untold);
        for (size_t saveAt = 0; saveAt <= moves.size(); ++saveAt) {
            SCOPED_TRACE(describeMoves(moves, saveAt));
            DeviceScene played(graph);
            play(played, moves, saveAt);
            const SaveData save = played.save();
            Looks quiet = finalQuiet;
            if (holdsNothing(save)) {
                quiet = firstEntry;
            } else if (saveAt < afterLastPress) {
                played.steps(quietSteps);
                quiet = seen(played, untold);
            }
            const bool throughTheFile = saveAt % 2 == 0;
            Entered entered(graph, save, throughTheFile);
            entered.scene.steps(quietSteps);
            EXPECT_EQ(seen(entered.scene, untold), quiet)
                << (throughTheFile ? "saved and read back" : "left and entered again");
            if (saveAt == 1) {
                DeviceScene onwards(graph);
                play(onwards, moves, saveAt);
                static_cast<void>(onwards.save());
                for (size_t move = saveAt; move < moves.size(); ++move) {
                    moves[move] ? onwards.press(*moves[move]) : onwards.step();
                }
                onwards.steps(quietSteps);
                EXPECT_EQ(seen(onwards, untold), finalQuiet) << "collecting changed the world";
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
    // Devices whose level the save cannot tell.
    std::vector<Uuid> untold = {};
};

// Each saved at every step from its first press until well after.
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

InMotion wallOpeningAHatchBesideAFog() {
    DeviceGraph graph;
    const Uuid wall = graph.explosiveWall(true);
    graph.wire(wall, graph.door(false));
    graph.wire(wall, graph.fog());
    return {"a wall opening a hatch and clearing a fog", graph, script({wall, 70})};
}

InMotion leverBeforeThirtyRelays() {
    DeviceGraph graph = test::leverBeforeRelays(30);
    const Uuid lever = graph.entities.front().id;
    return {"a lever before thirty relays before a door", graph, script({lever, 34})};
}

InMotion leverStartingOnSwitchedTwiceBesideAButton() {
    DeviceGraph graph;
    const Uuid lever = graph.toggle(true);
    const Uuid relay = graph.relay(false);
    const Uuid button = graph.button();
    const Uuid door = graph.door(false);
    graph.wire(lever, relay);
    graph.wire(relay, door);
    graph.wire(button, door);
    // Back at its starting state, the lever keeps no entry, and cannot be
    // told from one never switched: whether it lit the relay is not saved.
    return {"a lever starting on, switched off and on, through a relay, an idle button beside it",
            graph,
            script({lever, 8, lever, 36}),
            {relay}};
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

// A relay that alone drives a door is told by the door: a pulse that ran
// left both off, whatever the relay started as. A lever aside, switched,
// makes the save one of a scene entered before.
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

TEST(SavedInMotion, WhatWasOnItsWayLandsAsPlayWouldHaveLandedIt) {
    for (const InMotion& chain :
         {leverThroughADelay(), wallThroughARelay(), wallOpeningAHatchBesideAFog(), leverBeforeThirtyRelays(),
          leverStartingOnSwitchedTwiceBesideAButton(), timedToggleAfterALeverShutAnOpenDoor(),
          leverStartingOnThroughADelayToAnOpenDoor(), buttonBeforeALitRelay(),
          timedToggleThroughTwoRelays()}) {
        SCOPED_TRACE(chain.name);
        expectEveryStepComesBack(chain.graph, chain.moves, chain.untold);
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
// as they stand, and collecting ends.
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
}

// A graph a save can tell. Doors and blocks have one or two drivers of any
// kind, and a fog one: their entry tells where they stand once quiet. Relays, delay devices and camera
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
    // A wall speaks on once, when its blast is over.
    if (chance(0.3)) {
        const Uuid wall = graph.explosiveWall(true);
        steady.insert(wall);
        drivers.push_back(wall);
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
    if (chance(0.3)) {
        feed(pick(any), graph.fog(), false);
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

// Up to six presses of random devices at random moments, then a wait: every
// step of it is a moment to save at.
Moves randomMoves(std::mt19937& random, const RandomGraph& made) {
    Moves moves;
    std::unordered_map<Uuid, int> pressed;
    for (int i = 0, count = 1 + static_cast<int>(random() % 6); i < count; ++i) {
        const Uuid id = made.graph.pressable[random() % made.graph.pressable.size()];
        if (made.pressOnce.contains(id) && pressed[id] > 0) {
            continue;
        }
        ++pressed[id];
        moves.emplace_back(id);
        moves.insert(moves.end(), random() % 25, std::nullopt);
    }
    moves.insert(moves.end(), 10, std::nullopt);
    return moves;
}

TEST(SavedInMotion, RandomGraphsSavedAtEveryStepComeBackAsPlayLeavesThem) {
    std::mt19937 random(5801);
    // More rounds on a developer's machine: ZVZ_RESTORE_ROUNDS=500.
    const char* asked = std::getenv("ZVZ_RESTORE_ROUNDS");
    const int rounds = asked != nullptr ? std::atoi(asked) : 4;
    for (int round = 0; round < rounds; ++round) {
        const RandomGraph made = randomGraph(random);
        const Moves moves = randomMoves(random, made);
        SCOPED_TRACE(fmt::format("round {}", round));
        expectEveryStepComesBack(made.graph, moves);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace zvz
