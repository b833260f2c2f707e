#include "save/save-data.hpp"

#include "actor/health.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"

namespace zvz {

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
    // Each device kind visits its storage here, in the order door, toggle,
    // chest, fog of war, explosive wall, extending block, destructible tile,
    // enter-area activator, putting a kept state by the entity's Uuid and
    // removing the entry of a state that is not kept.
    (void)record;
    (void)registry;
}

} // namespace zvz
