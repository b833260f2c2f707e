// Save records that use every part of the format: quests out of their
// enumeration order, every dialogue map and every device map filled, one
// device map after a removal, slots at both ends of their range, a potion
// selected. Shared by the save tests and the fuzzer's seed corpus.
#pragma once

#include "save/save-data.hpp"

#include <string_view>

namespace zvz::test {

inline Uuid uuidOf(std::string_view text) {
    return Uuid::parse(text).value();
}

inline SaveData richSave() {
    SaveData record;
    record.version = 1;
    record.quests.put(
        QuestKey::defeatForestBoss,
        QuestState{.progress = {.currentStepState = {.step = 1, .startedAt = 12.5}, .currentStepIndex = 1},
                   .isAccepted = true,
                   .isCompleted = false});
    record.quests.put(
        QuestKey::gatherGems,
        QuestState{.progress = {.currentStepState = {.step = 0, .startedAt = 0.1}, .currentStepIndex = 0},
                   .isAccepted = true,
                   .isCompleted = true});
    record.dialogueOptions.put(DialogueOptionKey::wizard_buy_doubleJump, {.isShown = true});
    record.dialogueOptions.put(DialogueOptionKey::elder_whoAreYou, {.isShown = false});
    record.dialogueOptions.put(DialogueOptionKey::crafter_quest_start_gatherIngredientsForHealthPotion,
                               {.isShown = true});
    record.npcStartOptions.put(NpcKind::crafter, DialogueOptionKey::crafter_start2);
    record.npcStartOptions.put(NpcKind::elder, DialogueOptionKey::elder_start2);
    record.npcStartOptions.put(NpcKind::wizard, DialogueOptionKey::wizard_introduction);
    record.npcStartOptions.put(NpcKind::quillkin, DialogueOptionKey::quillkin_start);
    record.doors.put(uuidOf("0badc0de-0000-4000-8000-000000000001"), DoorState::open);
    record.doors.put(uuidOf("0badc0de-0000-4000-8000-000000000002"), DoorState::closed);
    record.doors.put(uuidOf("0badc0de-0000-4000-8000-000000000003"), DoorState::open);
    // The last door moves into the first one's place.
    record.doors.remove(uuidOf("0badc0de-0000-4000-8000-000000000001"));
    record.toggles.put(uuidOf("1badc0de-0000-4000-8000-000000000001"), ToggleState::on);
    record.explosiveWalls.put(uuidOf("2badc0de-0000-4000-8000-000000000001"), ExplosiveWallState::destroyed);
    record.destructibleTiles.put(uuidOf("3badc0de-0000-4000-8000-000000000001"),
                                 DestructibleTileState::destroyed);
    record.fogsOfWar.put(uuidOf("4badc0de-0000-4000-8000-000000000001"), FogOfWarState::destroyed);
    record.chests.put(uuidOf("5badc0de-0000-4000-8000-000000000001"), ChestState::open);
    record.extendingBlocks.put(uuidOf("6badc0de-0000-4000-8000-000000000001"),
                               ExtendingBlockZState::retracted);
    record.enterAreaActivators.put(uuidOf("7badc0de-0000-4000-8000-000000000001"),
                                   EnterAreaActivatorState::activated);
    record.maxHealth = 7;
    record.inventory.resources[0] = {.amount = 1023, .max = 1023};
    record.inventory.ingredients[0] = {.amount = 0, .max = 999};
    record.inventory.ingredients[1] = {.amount = 24, .max = 256};
    record.inventory.usables[0] = {.amount = 2, .max = 3};
    record.inventory.questItems[0] = {.amount = 1, .max = 1};
    record.inventory.selectedUsableItem = UsableItem::healthPotion;
    record.upgrades = {
        .hasFocusLens = true, .hasDoubleJump = false, .hasChargeAttack = true, .hasFireBall = false};
    record.progression.defeatedForestBoss = true;
    return record;
}

// Running devices kept going by one thing only.
inline RunningDevice runningTimer(uint64_t step) {
    RunningDevice device;
    device.timerStep = step;
    return device;
}
inline RunningDevice runningEdge(SignalKind kind, uint64_t step) {
    RunningDevice device;
    device.edge = RunningDevice::Edge{.kind = kind, .step = step};
    return device;
}

// The rich record as version 3 writes it, with every field that version
// adds: steps at both ends of their range, a running record of each shape,
// a device in several of the new maps.
inline SaveData completeSave() {
    SaveData record = richSave();
    record.version = completeVersion;
    const Uuid lamp = uuidOf("8badc0de-0000-4000-8000-000000000001");
    const Uuid delay = uuidOf("9badc0de-0000-4000-8000-000000000001");
    record.relays.put(lamp, SignalDeviceState::lit);
    record.relays.put(uuidOf("8badc0de-0000-4000-8000-000000000002"), SignalDeviceState::unlit);
    record.delayDevices.put(delay, DelayDeviceState::on);
    record.cameraAreas.put(uuidOf("abadc0de-0000-4000-8000-000000000001"), CameraAreaState::disabled);
    record.levels.put(uuidOf("0badc0de-0000-4000-8000-000000000003"), SignalKind::on);
    record.levels.put(lamp, SignalKind::press);
    record.running.put(delay, RunningDevice{.edge = RunningDevice::Edge{.kind = SignalKind::on, .step = 3},
                                            .timerStep = 40,
                                            .queue = {{.step = 5, .kind = SignalKind::press},
                                                      {.step = uint64_t{1} << 40, .kind = SignalKind::off}},
                                            .standing = {}});
    record.running.put(uuidOf("1badc0de-0000-4000-8000-000000000001"), runningTimer(0));
    record.running.put(lamp, runningEdge(SignalKind::off, uint64_t{1} << 40));
    record.running.put(uuidOf("bbadc0de-0000-4000-8000-000000000001"), RunningDevice{});
    record.collectedScenes = {uuidOf("cbadc0de-0000-4000-8000-000000000002"),
                              uuidOf("cbadc0de-0000-4000-8000-000000000001")};
    record.olderReadings.put(uuidOf("0badc0de-0000-4000-8000-000000000002"), standingVersion);
    record.olderReadings.put(uuidOf("2badc0de-0000-4000-8000-000000000001"), quietVersion);
    return record;
}

// What a new game saves: spawn defaults, nothing else.
inline SaveData newGameSave() {
    SaveData record;
    record.maxHealth = 3;
    return record;
}

} // namespace zvz::test
