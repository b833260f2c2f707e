#include "save/save-data.hpp"

#include "actor/health.hpp"
#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"

namespace zvz {
namespace {

// Every entity of the kind's storage, in dense order, puts its current state
// by its Uuid while its kind keeps it, and removes its entry otherwise.
template <class Device, class State> void collectKind(OrderedMap<Uuid, State>& states, Registry& registry) {
    TypedStorage<Device>& devices = registry.storageFor<Device>();
    for (const Entity entity : devices.set().dense()) {
        const Device& device = devices.valueOf(entity);
        const Uuid& id = registry.get<EntityId>(entity).uuid;
        if (device.isKeptInSave()) {
            states.put(id, device.state);
        } else {
            states.remove(id);
        }
    }
}

} // namespace

SaveData SaveData::fromWorld(Registry& registry, Entity player, const std::optional<SaveData>& worldSave) {
    SaveData record;
    record.version = 1;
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
    collectDeviceStates(record, registry);
    record.maxHealth = registry.get<HealthComponent>(player).maxHealth;
    const PlayerComponent& progress = registry.get<PlayerComponent>(player);
    record.inventory = progress.inventory;
    record.upgrades = progress.upgrades;
    record.progression = progress.progression;
    return record;
}

void SaveData::collectDeviceStates(SaveData& record, Registry& registry) {
    // In the order door, toggle, chest, fog of war, explosive wall,
    // extending block, destructible tile, enter-area activator.
    collectKind<DoorDevice>(record.doors, registry);
    collectKind<ToggleDevice>(record.toggles, registry);
    collectKind<Chest>(record.chests, registry);
    collectKind<FogOfWar>(record.fogsOfWar, registry);
    collectKind<ExplosiveWallDevice>(record.explosiveWalls, registry);
    collectKind<ExtendingBlockZ>(record.extendingBlocks, registry);
    collectKind<DestructibleTile>(record.destructibleTiles, registry);
    collectKind<EnterAreaActivator>(record.enterAreaActivators, registry);
}

} // namespace zvz
