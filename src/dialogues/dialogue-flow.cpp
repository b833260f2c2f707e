/*
 * Drives a conversation one world step at a time through the player's dialogue state.
 * startNpcDialogue opens an option; each updateDialogue call then either steps the option menu or,
 * for a dialogue in progress, first reveals letters and then reads input. At the end of the last
 * page one of three paths follows: the character's shown options after an option ending in
 * effects, the option's reply list, or a confirm that runs the effects and closes. Every chosen
 * reply goes through chooseResponse, which pays the reply's cost before any effect runs. Sounds,
 * animations and the voice go through context hooks on the registry, and registerTalkHooks
 * installs the two this file provides.
 */
#include "dialogues/dialogue-flow.hpp"

#include "assets/asset-lookup.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-effects.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "dialogues/talk-voice.hpp"
#include "dialogues/visible-options.hpp"
#include "entity-world/input-state.hpp"
#include "entity-world/random-source.hpp"
#include "player/menu-input.hpp"
#include "player/spawn-player.hpp"
#include "player/talk-hooks.hpp"
#include "actor/service-hooks.hpp"

#include <raylib.h>

namespace zvz {
namespace {

// The voice's pitch spreads evenly over [0.85, 1.15).
constexpr float pitchSpread = 0.3f;

// The voice sounds on the first letter and on every third.
bool voiced(uint64_t oldCount, uint64_t newCount) {
    // oldCount is the count before the reveal and newCount the count after it, so letter 1 sounds
    // (0 to 1), then letters 3, 6, 9 and so on, while letters 2, 4 and 5 stay silent.
    return oldCount == 0 || newCount % 3 == 0;
}

// The same flag goes to both of the hook's boolean arguments, so Talking turns both on and Idle
// turns both off.
void switchAnimation(Registry& registry, Entity npc, std::string_view name, bool play, double now) {
    registry.context<AssetHooks>().playAnimation(registry, npc, name, play, play, now);
}

void playMenuSound(Registry& registry, std::string_view name) {
    registry.context<AssetHooks>().playSound(registry, name);
}

// A fresh option always starts on page 0 with nothing shown, and its first letter is due one
// interval from now; the pointer is to a static row, so it outlives the dialogue.
ActiveDialogue openedOption(const DialogueOption& option, Entity npc, double now) {
    return ActiveDialogue{.option = &option,
                          .pageIndex = 0,
                          .selectedIndex = 0,
                          .shownCharacters = 0,
                          .nextCharacterAt = now + characterInterval,
                          .npc = npc};
}

// A selection left behind by a list that has since become shorter points at
// its last item.
void keepInside(uint64_t& selected, uint64_t count) {
    // An empty list leaves the selection as it is; listConfirmed then rejects a confirm because
    // selected < 0 is false. Example: selected 2 in a list shrunk from 3 to 2 becomes 1.
    if (count > 0 && selected >= count) {
        selected = count - 1;
    }
}

// The reply that a shown option of the character makes in the list after an
// option that ends in effects: its title, free, opening the option.
DialogueResponse replyOpening(const DialogueOption& option) {
    // Because chooseResponse runs the owning option's effects before this reply, a start option's
    // SetDialogue is stored before the chosen option opens.
    return DialogueResponse{.text = option.title.value_or(std::string_view{}),
                            .cost = std::nullopt,
                            .effect = {DialogueEffect::StartActiveDialogue{&option}}};
}

// One step of a list of `count` items whose highlight is `selected`: a move
// stores the new index, a cancel ends the conversation. True on a confirm,
// with `selected` inside the list.
bool listConfirmed(Registry& registry, uint64_t& selected, uint64_t count, PlayerComponent& player) {
    // Clamping before reading input lets a move start from a valid index after the list shrank.
    keepInside(selected, count);
    const MenuInputResult input = Menu::handleListInput(registry, count, selected);
    switch (input.kind) {
    case MenuInputResult::Kind::moved:
        selected = input.index;
        return false;
    case MenuInputResult::Kind::cancelled:
        player.dialogue = NoDialogue{};
        return false;
    case MenuInputResult::Kind::confirmed:
        // The bound keeps a confirm on an empty list from yielding an index.
        return selected < count;
    case MenuInputResult::Kind::none:
        break;
    }
    return false;
}

void handleResponseInput(Registry& registry, ActiveDialogue& dialogue, PlayerComponent& player, double now) {
    // Only reached when afterLastLine holds a non-empty response span, so this dereference has a
    // target; effects() is null for such an option, so only the reply's own cost and effect apply.
    const std::span<const DialogueResponse> responses = *dialogue.option->responses();
    if (listConfirmed(registry, dialogue.selectedIndex, responses.size(), player)) {
        // The reply's effects may replace the dialogue this refers to.
        chooseResponse(registry, dialogue.option->effects(), responses[dialogue.selectedIndex], now);
    }
}

void handleOptionListInput(Registry& registry, ActiveDialogue& dialogue, PlayerComponent& player, uint64_t count,
                           double now) {
    if (!listConfirmed(registry, dialogue.selectedIndex, count, player)) {
        return;
    }
    // visibleOptionAt may find nothing at the index; the confirm is then consumed and nothing
    // happens.
    if (const std::optional<DialogueOptionKey> chosen =
            visibleOptionAt(registry, dialogue.npc, dialogue.selectedIndex)) {
        // The owning option's effects, passed as optionEffects, run before the chosen option opens
        // for free.
        chooseResponse(registry, dialogue.option->effects(), replyOpening(DialogueOption::row(*chosen)), now);
    }
}

// A missing slot counts as holding none, so any positive take fails.
bool holdsLess(Inventory& inventory, ItemAmount item) {
    const ItemSlot* slot = inventory.slot(item);
    return slot == nullptr || slot->amount < item.amount();
}

void deduct(Inventory& inventory, ItemAmount item) {
    ItemSlot* slot = inventory.slot(item);
    // Subtracts the take, floors at zero and caps at the slot's max: 60 gems taking 50 leaves 10.
    slot->amount = slot->amount < item.amount() ? 0 : std::min<uint16_t>(slot->amount - item.amount(), slot->max);
    // An emptied usable can no longer stay selected.
    if (item.category() == ItemCategory::usables && slot->amount == 0) {
        inventory.selectedUsableItem.reset();
    }
}

} // namespace

void startNpcDialogue(Registry& registry, Entity npc, PlayerComponent& player, double now) {
    // A saved entry, from a SetDialogue effect or the save file, wins over the component's start
    // option; after elder_start has run, the elder opens with elder_start2.
    const std::optional<DialogueOptionKey> saved =
        registry.context<DialogueOptionsStates>().npcOption(registry.get<Npc>(npc).kind);
    const DialogueOptionKey start = saved.value_or(registry.get<DialogueComponent>(npc).startOption);
    player.dialogue = openedOption(DialogueOption::row(start), npc, now);
    playMenuSound(registry, "select.wav");
}

void updateNpcTalkAnimation(ActiveDialogue& talk, Registry& registry, Entity npc, uint64_t lineLength,
                            double now) {
    // Reveals at most one letter per call. nextCharacterAt advances by a fixed interval rather
    // than from now, so after a slow step the next letter is already due and a backlog drains one
    // letter per step.
    if (now >= talk.nextCharacterAt && talk.shownCharacters < lineLength) {
        const uint64_t old = talk.shownCharacters;
        talk.shownCharacters += 1;
        talk.nextCharacterAt += characterInterval;
        if (voiced(old, talk.shownCharacters)) {
            // The random source is drawn only on voiced letters.
            const float u = registry.context<RandomSource>().nextUnitFloat();
            registry.context<TalkVoice>().play(registry, registry.get<DialogueComponent>(npc).talkSound,
                                               1.0f + (u * pitchSpread - pitchSpread / 2.0f));
        }
        // Checked after the increment, so Idle plays on the same step as the last letter.
        if (talk.shownCharacters == lineLength) {
            switchAnimation(registry, npc, "Idle", false, now);
        }
    } else if (talk.shownCharacters == 0) {
        switchAnimation(registry, npc, "Talking", true, now);
    }
}

void updateActiveDialogue(Registry& registry, ActiveDialogue& dialogue, PlayerComponent& player, double now) {
    const DialogueOption& option = *dialogue.option;
    const std::string_view line = option.lines[dialogue.pageIndex];
    // atEnd needs the last page fully shown; a confirm on an earlier or unfinished page takes the
    // paging branch below.
    const bool lastPage = dialogue.pageIndex + 1 == option.lines.size();
    const bool atEnd = lastPage && dialogue.shownCharacters == line.size();

    // The effects option's list takes precedence. With no visible options it falls through, and
    // since effects() and responses() exclude each other, the confirm branch then runs the effects
    // and closes.
    if (option.effects() != nullptr && atEnd) {
        const uint64_t count = visibleOptionCount(registry, dialogue.npc);
        if (count >= 1) {
            handleOptionListInput(registry, dialogue, player, count, now);
            return;
        }
    }
    if (const std::span<const DialogueResponse>* responses = option.responses();
        responses != nullptr && !responses->empty() && atEnd) {
        handleResponseInput(registry, dialogue, player, now);
        return;
    }

    InputState& input = registry.context<InputState>();
    if (Input::takePressed(input, input.bindings.menuConfirm)) {
        if (dialogue.shownCharacters < line.size()) {
            // The whole line at once, with the last letter's voice and pose.
            dialogue.shownCharacters = line.size() - 1;
            // Zero makes the next letter due at once, so the call just below shows it and switches
            // to Idle; it is voiced only for a one-letter line or a length that is a multiple of
            // three.
            dialogue.nextCharacterAt = 0.0;
            updateNpcTalkAnimation(dialogue, registry, dialogue.npc, line.size(), now);
        } else if (!lastPage) {
            // A new page restarts the reveal after a one-interval wait.
            dialogue.pageIndex += 1;
            dialogue.shownCharacters = 0;
            dialogue.nextCharacterAt = now + characterInterval;
        } else {
            // The effects run while this dialogue is still current, which SetDialogue needs, and
            // the dialogue is cleared only afterwards.
            if (const std::span<const DialogueEffect>* effects = option.effects()) {
                for (const DialogueEffect& effect : *effects) {
                    runDialogueEffect(registry, effect, now);
                }
            }
            player.dialogue = NoDialogue{};
        }
        return;
    }
    // Cancel is read only on a step where confirm was not pressed.
    if (Input::takePressed(input, input.bindings.menuCancel)) {
        player.dialogue = NoDialogue{};
    }
}

void updateOptionMenu(Registry& registry, ChooseOption& menu, PlayerComponent& player, double now) {
    // Counted afresh each step, since effects can show or hide options between steps.
    const uint64_t count = visibleOptionCount(registry, menu.npc);
    if (!listConfirmed(registry, menu.selectedIndex, count, player)) {
        return;
    }
    if (const std::optional<DialogueOptionKey> chosen = visibleOptionAt(registry, menu.npc, menu.selectedIndex)) {
        // Opening from the menu runs no effects and charges nothing, unlike a reply chosen after
        // an effects option.
        player.dialogue = openedOption(DialogueOption::row(*chosen), menu.npc, now);
    }
}

void chooseResponse(Registry& registry, const std::span<const DialogueEffect>* optionEffects,
                    const DialogueResponse& reply, double now) {
    // Expects a player entity; the inventory is read through the registry, not taken as a
    // parameter.
    Inventory& inventory = registry.get<PlayerComponent>(*findPlayer(registry)).inventory;
    if (reply.cost && !reply.cost->items.empty()) {
        // Every item is checked before any is deducted, so a reply costing several items is paid
        // fully or not at all. The first shortage opens elseOption and nothing else runs: 30 gems
        // against the 50-gem double jump opens wizard_not_enough_gems_response.
        for (const ItemAmount item : reply.cost->items) {
            if (holdsLess(inventory, item)) {
                runDialogueEffect(registry,
                                  DialogueEffect{DialogueEffect::StartActiveDialogue{
                                      &DialogueOption::row(reply.cost->elseOption)}},
                                  now);
                return;
            }
        }
        for (const ItemAmount item : reply.cost->items) {
            deduct(inventory, item);
        }
    }
    // Order: cost, then the owning option's effects, then the reply's effect, which may replace
    // the dialogue the caller still refers to.
    if (optionEffects != nullptr) {
        for (const DialogueEffect& effect : *optionEffects) {
            runDialogueEffect(registry, effect, now);
        }
    }
    runDialogueEffect(registry, reply.effect, now);
}

void updateDialogue(Registry& registry, PlayerComponent& player, double now) {
    // NoDialogue matches neither branch, and nothing happens.
    if (ChooseOption* menu = std::get_if<ChooseOption>(&player.dialogue)) {
        updateOptionMenu(registry, *menu, player, now);
    } else if (ActiveDialogue* dialogue = std::get_if<ActiveDialogue>(&player.dialogue)) {
        // A character gone with its scene cannot go on talking.
        if (!registry.valid(dialogue->npc) || !registry.has<DialogueComponent>(dialogue->npc) ||
            dialogue->option == nullptr || dialogue->pageIndex >= dialogue->option->lines.size()) {
            player.dialogue = NoDialogue{};
            return;
        }
        // The guard above keeps pageIndex in range here. The reveal runs before input, so a
        // confirm on this step sees the letter just revealed.
        const uint64_t lineLength = dialogue->option->lines[dialogue->pageIndex].size();
        updateNpcTalkAnimation(*dialogue, registry, dialogue->npc, lineLength, now);
        updateActiveDialogue(registry, *dialogue, player, now);
    }
}

namespace {

bool talksTo(Registry& registry, Entity entity) {
    return registry.has<DialogueComponent>(entity);
}

} // namespace

void registerTalkHooks(Registry& registry) {
    // isCharacter is true for any entity carrying a DialogueComponent.
    registry.setContext(TalkHooks{.isCharacter = talksTo, .startNpcDialogue = startNpcDialogue});
    // updateNpcTalkAnimation reaches playTalkSound only through this context record.
    registry.setContext(TalkVoice{.play = playTalkSound});
}

void playTalkSound(Registry& registry, std::string_view sound, float pitch) {
    // The sound is looked up by name on every voiced letter, and its pitch is set before it plays.
    const Sound voice = getSoundByName(registry, sound);
    SetSoundPitch(voice, pitch);
    PlaySound(voice);
}

} // namespace zvz
