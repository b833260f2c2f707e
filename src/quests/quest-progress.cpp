/*
 * Moves quests through their steps by working on the `QuestStates` context record and the constant
 * quest table. Dialogue effects reach startQuest and advanceQuest through the hooks registered
 * here, and updateQuests completes any open quest whose step conditions hold. Both paths end in
 * completeQuestStep. Effects can start or advance quests in turn, so states are looked up again
 * after effects run rather than held across them.
 */
#include "quests/quest-progress.hpp"

#include "dialogues/dialogue-effects.hpp"
#include "platform/log.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"
#include "quests/quest.hpp"
#include "actor/notification.hpp"

#include <span>
#include <vector>

namespace zvz {
namespace {

void runEffects(Registry& registry, std::span<const DialogueEffect> effects, double now) {
    for (const DialogueEffect& effect : effects) {
        runDialogueEffect(registry, effect, now);
    }
}

std::string_view nameOf(QuestKey quest) {
    return questKeyNames[size_t(quest)];
}

// Manual never holds and Timer only reads the clock; the player-based kinds fail while no player
// entity exists. Any kind past HasItem is taken as DefeatedForestBoss.
bool holds(Registry& registry, const QuestCondition& condition, const QuestStepState& step, double now) {
    if (std::holds_alternative<QuestCondition::Manual>(condition.payload)) {
        return false;
    }
    if (const auto* timer = std::get_if<QuestCondition::Timer>(&condition.payload)) {
        // A step started at 42.5 with a 10-second timer holds from now = 52.5 on.
        return step.startedAt + timer->seconds <= now;
    }
    const std::optional<Entity> player = findPlayer(registry);
    if (!player) {
        return false;
    }
    PlayerComponent& record = registry.get<PlayerComponent>(*player);
    if (const auto* hasItem = std::get_if<QuestCondition::HasItem>(&condition.payload)) {
        const ItemSlot* slot = record.inventory.slot(hasItem->item);
        // A missing slot fails; otherwise the masked amount must reach the wanted amount, so 5
        // gems held for a 5-gem condition holds.
        return slot != nullptr && (slot->amount & itemSlotValueMask) >= hasItem->item.amount();
    }
    return record.progression.defeatedForestBoss;
}

} // namespace

void startQuest(QuestStates& states, Registry& registry, QuestKey quest, double now) {
    const QuestState fresh{.progress = {.currentStepState = {.step = 0, .startedAt = now}, .currentStepIndex = 0},
                           .isAccepted = false,
                           .isCompleted = false};
    QuestState& state = states.quests.getOrInsert(quest, fresh);
    state.isAccepted = true;
    const uint64_t stepIndex = state.progress.currentStepIndex;
    const Quest& definition = Quest::of(quest);
    // The banner is shown and the quest marked accepted before the step check, so a quest with no
    // steps still gets both.
    spawnNotification(registry, definition.title, NotificationKind::questAccepted, now);
    if (stepIndex >= definition.steps.size()) {
        logError("Quest {} has no step {}", nameOf(quest), stepIndex);
        return;
    }
    runEffects(registry, definition.steps[stepIndex].onStart, now);
}

void completeQuestStep(QuestStates& states, Registry& registry, QuestKey quest, double now) {
    const Quest& definition = Quest::of(quest);
    // Precondition: the quest has a state and its current step lies within its steps; advanceQuest
    // and updateQuests check both before calling.
    const uint64_t stepIndex = states.quests.find(quest)->progress.currentStepIndex;
    runEffects(registry, definition.steps[stepIndex].onComplete, now);
    // The effects may have added quest states, so the state is found again.
    QuestState& state = *states.quests.find(quest);
    // On the last step, for example index 1 of a two-step quest, progress stays on that step and
    // only the completed flag changes.
    if (stepIndex + 1 == definition.steps.size()) {
        state.isCompleted = true;
        spawnNotification(registry, definition.title, NotificationKind::questCompleted, now);
        return;
    }
    // The new step's clock starts now, and Timer conditions measure from it.
    state.progress = QuestProgress{.currentStepState = {.step = stepIndex + 1, .startedAt = now},
                                   .currentStepIndex = stepIndex + 1};
    spawnNotification(registry, definition.title, NotificationKind::questProgress, now);
    // Start effects run after the state already names the new step, so an effect that advances
    // this quest acts on the new step.
    runEffects(registry, definition.steps[stepIndex + 1].onStart, now);
}

void advanceQuest(QuestStates& states, Registry& registry, QuestKey quest, double now) {
    const QuestState* state = states.quests.find(quest);
    if (state == nullptr) {
        logError("Cannot advance quest {}: it was never started", nameOf(quest));
        return;
    }
    if (state->progress.currentStepIndex >= Quest::of(quest).steps.size()) {
        logError("Cannot advance quest {}: it has no step {}", nameOf(quest), state->progress.currentStepIndex);
        return;
    }
    completeQuestStep(states, registry, quest, now);
}

void updateQuests(Registry& registry, double now) {
    QuestStates& states = registry.context<QuestStates>();
    // Keys first: completing a step runs effects that may change the states.
    std::vector<QuestKey> open;
    for (const auto& [key, state] : states.quests) {
        if (state.isAccepted && !state.isCompleted) {
            open.push_back(key);
        }
    }
    for (const QuestKey quest : open) {
        const Quest& definition = Quest::of(quest);
        const QuestState& state = *states.quests.find(quest);
        // An earlier quest's effects in this pass may have finished this one.
        if (!state.isAccepted || state.isCompleted) {
            continue;
        }
        const QuestStepState step = state.progress.currentStepState;
        // The save reader refuses steps past a quest's last, so only a state
        // built by hand can be out of range; it is left alone, unlogged,
        // rather than writing a line every step.
        if (step.step >= definition.steps.size() ||
            state.progress.currentStepIndex >= definition.steps.size()) {
            continue;
        }
        // Each open quest is visited once, so it completes at most one step per pass.
        if (stepConditionsHold(registry, definition.steps[step.step], step, now)) {
            completeQuestStep(states, registry, quest, now);
        }
    }
}

bool stepConditionsHold(Registry& registry, const QuestStep& step, const QuestStepState& stepState, double now) {
    for (const QuestCondition& condition : step.conditions) {
        if (!holds(registry, condition, stepState, now)) {
            return false;
        }
    }
    return true;
}

void registerQuestHooks(Registry& registry) {
    // The lambdas capture nothing and reach the states through the registry's context, so the
    // `QuestStates` record must be registered before any hook runs.
    registry.setContext(QuestHooks{
        .startQuest = [](Registry& owner, QuestKey quest, double now) {
            startQuest(owner.context<QuestStates>(), owner, quest, now);
        },
        .advanceQuest = [](Registry& owner, QuestKey quest, double now) {
            advanceQuest(owner.context<QuestStates>(), owner, quest, now);
        }});
}

} // namespace zvz
