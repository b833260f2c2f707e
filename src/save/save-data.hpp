// The game's progress as one record: what the save file holds, and what the
// game keeps in memory to restore the player and the devices on scene entry.
#pragma once

#include "devices/device-states.hpp"
#include "devices/quiet-states.hpp"
#include "dialogues/dialogue-keys.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/ordered-map.hpp"
#include "entity-world/uuid.hpp"
#include "player/progress.hpp"
#include "quests/quest-states.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zvz {

class Registry;

// A save file of this size or more is refused by the reader with
// StreamTooLong, and so never written.
inline constexpr size_t saveFileSizeLimit = 4 * 1024 * 1024;

// How a save's device entries read. Version 1 saves recorded the devices as
// they stood, a pulse or a signal on its way included; version 2 saves
// recorded them once quiet, but left out what a reload then worked out by
// rules (a relay's lamp, a camera area). From version 3 on a save holds every
// state play changes and names the scenes it collected; a collected scene
// comes back from its entries alone.
inline constexpr uint64_t standingVersion = 1;
inline constexpr uint64_t quietVersion = 2;
inline constexpr uint64_t completeVersion = 3;

// Whether this game knows how to read a save of `version`.
constexpr bool isKnownSaveVersion(uint64_t version) {
    return version >= standingVersion && version <= completeVersion;
}

// What keeps a device of a network that never runs quiet going, so that it
// runs on after a reload as it ran in play. Times are counted in the
// devices' steps from the next one (0: the next step), which keeps the
// network's phase to the step whatever the game clock reads.
struct RunningDevice {
    // A signal written to the device that it reads as an edge at `step`.
    struct Edge {
        SignalKind kind = SignalKind::off;
        uint64_t step = 0;
        friend bool operator==(const Edge&, const Edge&) = default;
    };
    // A delay device's queued signal, repeated at `step`.
    struct Queued {
        uint64_t step = 0;
        SignalKind kind = SignalKind::off;
        friend bool operator==(const Queued&, const Queued&) = default;
    };

    std::optional<Edge> edge;
    // The step at which a running timer is done: a timed toggle's window, a
    // button held down, a wall's blast.
    std::optional<uint64_t> timerStep;
    std::vector<Queued> queue; // oldest first

    friend bool operator==(const RunningDevice&, const RunningDevice&) = default;
};

struct SaveData {
    uint64_t version = completeVersion;
    OrderedMap<QuestKey, QuestState> quests;
    OrderedMap<DialogueOptionKey, DialogueOptionState> dialogueOptions;
    OrderedMap<NpcKind, DialogueOptionKey> npcStartOptions;
    // Keyed by the Uuid of the device entity's EntityId, which the scene file
    // gives it, so one map serves every scene.
    OrderedMap<Uuid, DoorState> doors;
    OrderedMap<Uuid, ToggleState> toggles;
    OrderedMap<Uuid, ExplosiveWallState> explosiveWalls;
    OrderedMap<Uuid, DestructibleTileState> destructibleTiles;
    OrderedMap<Uuid, FogOfWarState> fogsOfWar;
    OrderedMap<Uuid, ChestState> chests;
    OrderedMap<Uuid, ExtendingBlockZState> extendingBlocks;
    OrderedMap<Uuid, EnterAreaActivatorState> enterAreaActivators;
    // From version 3 on, each written only where it differs from the state
    // the scene file gives the device.
    OrderedMap<Uuid, SignalDeviceState> relays;
    OrderedMap<Uuid, DelayDeviceState> delayDevices;
    OrderedMap<Uuid, CameraAreaState> cameraAreas;
    // The level of a device's signal input where it differs from the one its
    // restored state gives it (off for most kinds).
    OrderedMap<Uuid, SignalKind> levels;
    // The devices of networks that were still running when collected.
    OrderedMap<Uuid, RunningDevice> running;
    // The ids of the scenes whose devices this record holds as collected.
    std::vector<Uuid> collectedScenes;
    // Entries kept from a save of an older version that no collection has
    // visited since, by device id, with the version whose reading they keep.
    OrderedMap<Uuid, uint64_t> olderReadings;
    uint32_t maxHealth = 0; // the current health is not part of the record
    Inventory inventory;
    Upgrades upgrades;
    Progression progression;

    // The world's progress now: the dialogue and quest contexts, the player's
    // maximum health and records, and the device states. The device maps
    // start from `worldSave`'s, which carry the states of the other scenes
    // visited, and the current scene's devices are collected over them; a
    // save therefore keeps every scene's devices. It reads as `worldSave`
    // does, or as a quiet save without one.
    static SaveData fromWorld(Registry& registry, Entity player, const std::optional<SaveData>& worldSave,
                              DeviceStepClock clock);

    // Puts each live device whose state, once its devices run quiet from the
    // step `clock` names, is worth keeping into its kind's map and removes the
    // entries of the others. Entities of other scenes are not visited, so
    // their entries stay.
    static void collectDeviceStates(SaveData& record, Registry& registry, DeviceStepClock clock);

    // Whether the device entries are the quiet states, to be taken as they are.
    bool readsQuiet() const { return version >= quietVersion; }

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

// The two records the Game record keeps, both absent at start-up.
struct SaveRecords {
    // The progress last written to or read from the save file; every scene
    // entry restores the player's maximum health, inventory, upgrades and
    // progression from it.
    std::optional<SaveData> latestSave;
    // Read from the save file and refreshed at every scene change; every
    // scene entry restores the device states from it.
    std::optional<SaveData> worldSave;
    // The ids of the entries a version-1 save brought that no collection has
    // visited since. While there are any, the world save keeps reading, and
    // writing, as version 1, so those entries keep their meaning; once the
    // last of their scenes has been collected again it reads as quiet.
    std::unordered_set<Uuid> standingEntries;

    // After a save file is read into both records.
    void noteRead();
    // After the current scene's devices were collected into `worldSave`.
    void noteCollected(Registry& registry);
    // How a record collected now over `worldSave` reads: quiet once no entry
    // of a version-1 save is left that the current scene does not hold.
    uint64_t versionCollected(Registry& registry) const;
};

} // namespace zvz
