// The conversation itself: opening a character's start option when the
// player interacts with it, revealing each line letter by letter with the
// character's voice, paging, offering replies (the option's responses, or the
// character's shown options after an option that ends in effects), paying a
// reply's cost or opening its else option instead, and ending. The state is
// the player's `DialogueState`; the world step runs this once per step,
// after the interaction targets and before the quests.
#pragma once

#include "dialogues/dialogue-option.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"

#include <optional>
#include <span>

namespace zvz {

// A letter every 0.05 s of game time; a page's first waits as long.
inline constexpr double characterInterval = 0.05;

// Opens the character's start option: its entry in the options states, else
// the one of its `DialogueComponent`. Plays "select.wav".
void startNpcDialogue(Registry& registry, Entity npc, PlayerComponent& player, double now);

// The world step's dialogue stage: the option menu, or the reveal and then
// the input of a dialogue in progress.
void updateDialogue(Registry& registry, PlayerComponent& player, double now);

// Reveals at most one more byte of the current line when it is due, with
// the voice on the first byte and every third; the character talks while
// the page is still empty and stands idle once the line is complete.
void updateNpcTalkAnimation(ActiveDialogue& talk, Registry& registry, Entity npc, uint64_t lineLength,
                            double now);
// Paging, cancelling, and the reply list once the last line is complete.
void updateActiveDialogue(Registry& registry, ActiveDialogue& dialogue, PlayerComponent& player, double now);
// The list of the character's shown options; confirm opens the chosen one.
void updateOptionMenu(Registry& registry, ChooseOption& menu, PlayerComponent& player, double now);

// Pays the reply's cost, or opens its else option when the player holds
// less of an item; then the option's effects, then the reply's.
void chooseResponse(Registry& registry, const std::span<const DialogueEffect>* optionEffects,
                    const DialogueResponse& reply, double now);

// Registers `TalkHooks`, through which the player opens conversations, and
// the voice that plays through the audio device.
void registerTalkHooks(Registry& registry);

} // namespace zvz
