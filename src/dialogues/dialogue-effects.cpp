/*
 * Applies dialogue effects to the player and the world. runDialogueEffect visits the effect's
 * payload with EffectRunner, which hands each alternative to a helper. Every helper finds the
 * player through thePlayer, which panics when there is none. Helpers that need the current
 * conversation panic unless the player's dialogue is an ActiveDialogue. Quest, upgrade and end
 * effects leave the player with NoDialogue.
 */
#include "dialogues/dialogue-effects.hpp"

#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-flow.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"
#include "actor/health.hpp"

#include <algorithm>
#include <limits>

namespace zvz {
namespace {

struct Player {
    Entity entity;
    PlayerComponent& record;
};

Player thePlayer(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    if (!player) {
        panic("attempt to use null value");
    }
    return {*player, registry.get<PlayerComponent>(*player)};
}

ActiveDialogue& activeDialogue(PlayerComponent& player) {
    ActiveDialogue* active = std::get_if<ActiveDialogue>(&player.dialogue);
    if (active == nullptr) {
        panic("attempt to use null value");
    }
    return *active;
}

void endDialogue(Registry& registry) {
    thePlayer(registry).record.dialogue = NoDialogue{};
}

void takeItem(Registry& registry, ItemAmount item) {
    Inventory& inventory = thePlayer(registry).record.inventory;
    ItemSlot* slot = inventory.slot(item);
    if (slot == nullptr) {
        return;
    }
    // A take larger than the slot holds logs an error and empties the slot rather than going below
    // zero: taking 5 from 3 leaves 0.
    if (slot->amount < item.amount()) {
        logError("{}", shortTakeMessage);
        slot->amount = 0;
        return;
    }
    // The amount is also clamped to the slot's max: 10 in a slot with max 8, less 1, gives min(9,
    // 8) = 8.
    slot->amount = std::min<uint16_t>(slot->amount - item.amount(), slot->max);
    // Taking the last of a usable clears the selected usable item.
    if (item.category() == ItemCategory::usables && slot->amount == 0) {
        inventory.selectedUsableItem.reset();
    }
}

void giveItem(Registry& registry, ItemAmount item) {
    Inventory& inventory = thePlayer(registry).record.inventory;
    ItemSlot* slot = inventory.slot(item);
    if (slot == nullptr) {
        return;
    }
    // Adds and clamps to the slot's max: 7 plus 5 with a max of 10 gives 10.
    slot->amount = std::min<uint16_t>(slot->amount + item.amount(), slot->max);
    // A usable given while none is selected selects the health potion, whichever usable was given.
    if (item.category() == ItemCategory::usables && !inventory.selectedUsableItem) {
        inventory.selectedUsableItem = UsableItem::healthPotion;
    }
}

void increaseMaxHealth(Registry& registry, uint32_t amount) {
    HealthComponent& health = registry.get<HealthComponent>(thePlayer(registry).entity);
    // Checked before adding so the uint32_t sum cannot wrap: a max of 4294967290 plus 10 panics;
    // otherwise health is refilled to the new maximum.
    if (health.maxHealth > std::numeric_limits<uint32_t>::max() - amount) {
        panic("integer overflow");
    }
    health.maxHealth += amount;
    health.health = health.maxHealth;
}

void setDialogue(Registry& registry, DialogueOptionKey option) {
    // Needs an ActiveDialogue; the new start option goes into the character's component and, keyed
    // by its kind, into DialogueOptionsStates.
    const Entity npc = activeDialogue(thePlayer(registry).record).npc;
    registry.get<DialogueComponent>(npc).startOption = option;
    registry.context<DialogueOptionsStates>().setNpcOption(registry.get<Npc>(npc).kind, option);
}

void startActiveDialogue(Registry& registry, const DialogueOption* option, double now) {
    PlayerComponent& player = thePlayer(registry).record;
    // The character is read before the assignment below replaces the ActiveDialogue it came from.
    const Entity npc = activeDialogue(player).npc;
    // Starts a fresh dialogue for the same character at page 0 with nothing shown; the first
    // character is due one characterInterval after now.
    player.dialogue = ActiveDialogue{.option = option,
                                     .pageIndex = 0,
                                     .selectedIndex = 0,
                                     .shownCharacters = 0,
                                     .nextCharacterAt = now + characterInterval,
                                     .npc = npc};
}

struct EffectRunner {
    Registry& registry;
    double now;

    void operator()(const DialogueEffect::Sequence& sequence) const {
        // Runs the nested effects in order through runDialogueEffect, so sequences may nest.
        for (const DialogueEffect& effect : sequence.effects()) {
            runDialogueEffect(registry, effect, now);
        }
    }
    void operator()(const DialogueEffect::StartQuest& start) const {
        // Without QuestHooks in the registry context the quest step is skipped, but the dialogue
        // still ends.
        if (registry.hasContext<QuestHooks>()) {
            registry.context<QuestHooks>().startQuest(registry, start.quest, now);
        }
        endDialogue(registry);
    }
    void operator()(const DialogueEffect::AdvanceQuest& advance) const {
        if (registry.hasContext<QuestHooks>()) {
            registry.context<QuestHooks>().advanceQuest(registry, advance.quest, now);
        }
        endDialogue(registry);
    }
    void operator()(const DialogueEffect::SetDialogue& set) const { setDialogue(registry, set.option); }
    void operator()(const DialogueEffect::StartActiveDialogue& start) const {
        startActiveDialogue(registry, start.option, now);
    }
    void operator()(const DialogueEffect::ShowOption& show) const {
        registry.context<DialogueOptionsStates>().showOption(show.option);
    }
    void operator()(const DialogueEffect::HideOption& hide) const {
        registry.context<DialogueOptionsStates>().hideOption(hide.option);
    }
    void operator()(const DialogueEffect::TakeItem& take) const { takeItem(registry, take.item); }
    void operator()(const DialogueEffect::GiveItem& give) const { giveItem(registry, give.item); }
    void operator()(const DialogueEffect::IncreaseMaxHealth& increase) const {
        increaseMaxHealth(registry, increase.amount);
    }
    void operator()(const DialogueEffect::End&) const { endDialogue(registry); }
    void operator()(const DialogueEffect::UnlockUpgrade& unlock) const {
        // Sets the upgrade's flag on the player before ending the dialogue.
        thePlayer(registry).record.upgrades.flag(unlock.upgrade) = true;
        endDialogue(registry);
    }
};

} // namespace

void runDialogueEffect(Registry& registry, const DialogueEffect& effect, double now) {
    std::visit(EffectRunner{registry, now}, effect.payload);
}

} // namespace zvz
