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

namespace zvz {

class Registry;

// A save file of this size or more is refused by the reader with
// StreamTooLong, and so never written.
inline constexpr size_t saveFileSizeLimit = 4 * 1024 * 1024;

// How a save's device entries read. Version 1 saves recorded the devices as
// they stood, a pulse or a signal on its way included; from version 2 on they
// are recorded as they stand once quiet, and read as they are.
inline constexpr uint64_t standingVersion = 1;
inline constexpr uint64_t quietVersion = 2;

struct SaveData {
    uint64_t version = quietVersion;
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
