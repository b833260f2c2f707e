// The game's progress as one record: what the save file holds, and what the
// game keeps in memory to restore the player and the devices on scene entry.
#pragma once

#include "devices/device-states.hpp"
#include "dialogues/dialogue-keys.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/ordered-map.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"
#include "player/progress.hpp"
#include "quests/quest-states.hpp"
#include "save/device-step-clock.hpp"
#include "save/running-device.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // maximum health and records, and the device states. The device entries
    // start from `worldSave`'s, which carry the states of the other scenes
    // visited, and the current scene's devices are collected over them; a
    // save therefore keeps every scene's devices.
    static SaveData fromWorld(Registry& registry, Entity player, const std::optional<SaveData>& worldSave,
                              DeviceStepClock clock);

    // Puts each live device's state, as its network leaves it once quiet from
    // the step `clock` names (see quiet-states.hpp), into its kind's map
    // where it differs from the state the scene file gives it, and removes
    // the entries of the others. The current scene is named as collected and
    // its devices' older readings are dropped. Entities of other scenes are
    // not visited, so their entries stay.
    static void collectDeviceStates(SaveData& record, Registry& registry, DeviceStepClock clock);

    // A record read from a save of an older version becomes one of this
    // version: each of its device entries keeps the older reading.
    void keepOlderReadings();

    // The reading of the device `id`'s entries: the version of the save that
    // recorded them, where no collection has visited it since.
    std::optional<uint64_t> olderReadingOf(const Uuid& id) const;

    bool collected(const Uuid& sceneId) const;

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
    // After a save file is read into both records: entries of an older
    // save keep their reading until their scene is collected again.
    void noteRead();
    // Set when the save file was refused at the start and could not be kept
    // beside it, to what stopped the keeping: the file still holds what the
    // player saved last, so no save of this run writes over it.
    std::optional<Error> unkeptRefusal;
};

} // namespace zvz
