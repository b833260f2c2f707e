#include "save/save-data.hpp"

#include "actor/health.hpp"
#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/quiet-states.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"

#include <algorithm>

namespace zvz {
namespace {

// Every entity of the kind's storage, in dense order, puts the state it
// will stand in once quiet by its Uuid while its kind keeps it, and removes
// its entry otherwise.
template <class Device, class State>
void collectKind(OrderedMap<Uuid, State>& states, Registry& registry, const QuietStates& quiet) {
    TypedStorage<Device>& devices = registry.storageFor<Device>();
    for (const Entity entity : devices.set().dense()) {
        const Device& device = devices.valueOf(entity);
        const Uuid& id = registry.get<EntityId>(entity).uuid;
        if (const State state = quiet.of(entity, device); device.isKeptInSave(state)) {
            states.put(id, state);
        } else {
            states.remove(id);
        }
    }
}

} // namespace

SaveData SaveData::fromWorld(Registry& registry, Entity player, const std::optional<SaveData>& worldSave,
                             DeviceStepClock clock) {
    SaveData record;
    record.version = worldSave ? worldSave->version : quietVersion;
    record.quests = registry.context<QuestStates>().quests;
    const DialogueOptionsStates& dialogue = registry.context<DialogueOptionsStates>();
    record.dialogueOptions = dialogue.options;
    record.npcStartOptions = dialogue.npcs;
    if (worldSave) {
        record.doors = worldSave->doors;
        record.toggles = worldSave->toggles;
        record.explosiveWalls = worldSave->explosiveWalls;
        record.destructibleTiles = worldSave->destructibleTiles;
        record.fogsOfWar = worldSave->fogsOfWar;
        record.chests = worldSave->chests;
        record.extendingBlocks = worldSave->extendingBlocks;
        record.enterAreaActivators = worldSave->enterAreaActivators;
    }
    collectDeviceStates(record, registry, clock);
    record.maxHealth = registry.get<HealthComponent>(player).maxHealth;
    const PlayerComponent& progress = registry.get<PlayerComponent>(player);
    record.inventory = progress.inventory;
    record.upgrades = progress.upgrades;
    record.progression = progress.progression;
    return record;
}

void SaveData::collectDeviceStates(SaveData& record, Registry& registry, DeviceStepClock clock) {
    const QuietStates quiet(registry, clock);
    // In the order door, toggle, chest, fog of war, explosive wall,
    // extending block, destructible tile, enter-area activator.
    collectKind<DoorDevice>(record.doors, registry, quiet);
    collectKind<ToggleDevice>(record.toggles, registry, quiet);
    collectKind<Chest>(record.chests, registry, quiet);
    collectKind<FogOfWar>(record.fogsOfWar, registry, quiet);
    collectKind<ExplosiveWallDevice>(record.explosiveWalls, registry, quiet);
    collectKind<ExtendingBlockZ>(record.extendingBlocks, registry, quiet);
    collectKind<DestructibleTile>(record.destructibleTiles, registry, quiet);
    collectKind<EnterAreaActivator>(record.enterAreaActivators, registry, quiet);
}

void SaveRecords::noteRead() {
    standingEntries.clear();
    if (!worldSave || worldSave->readsQuiet()) {
        return;
    }
    const auto note = [&](const auto& entries) {
        for (const auto& [id, state] : entries) {
            standingEntries.insert(id);
        }
    };
    note(worldSave->doors);
    note(worldSave->toggles);
    note(worldSave->explosiveWalls);
    note(worldSave->destructibleTiles);
    note(worldSave->fogsOfWar);
    note(worldSave->chests);
    note(worldSave->extendingBlocks);
    note(worldSave->enterAreaActivators);
}

void SaveRecords::noteCollected(Registry& registry) {
    if (!worldSave || worldSave->readsQuiet()) {
        return;
    }
    for (const Entity entity : registry.storageFor<EntityId>().set().dense()) {
        standingEntries.erase(registry.get<EntityId>(entity).uuid);
    }
    worldSave->version = versionCollected(registry);
}

uint64_t SaveRecords::versionCollected(Registry& registry) const {
    if (!worldSave) {
        return quietVersion;
    }
    if (worldSave->readsQuiet()) {
        return worldSave->version;
    }
    std::unordered_set<Uuid> here;
    for (const Entity entity : registry.storageFor<EntityId>().set().dense()) {
        here.insert(registry.get<EntityId>(entity).uuid);
    }
    return std::ranges::all_of(standingEntries, [&](const Uuid& id) { return here.contains(id); })
               ? quietVersion
               : standingVersion;
}

} // namespace zvz
