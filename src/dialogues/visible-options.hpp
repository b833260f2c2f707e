// The two lists the dialogue box and the dialogue flow share, built anew
// whenever they are needed from the character's option list and the option
// states: the character's shown options, and the replies of a dialogue in
// progress.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "entity-world/iterator.hpp"
#include "entity-world/registry.hpp"
#include "player/dialogue-state.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

// The character's options whose state is shown, in the character's order.
uint64_t visibleOptionCount(Registry& registry, Entity npc);
std::optional<DialogueOptionKey> visibleOptionAt(Registry& registry, Entity npc, uint64_t index);
// Their titles, an absent title as an empty text.
Iterator<std::string_view> makeVisibleOptionIterator(Registry& registry, Entity npc);

// The texts of the replies of the option being told: its responses, or for
// an option that ends in effects the titles of the character's shown options.
Iterator<std::string_view> dialogueWindowItems(Registry& registry, const ActiveDialogue& dialogue);

} // namespace zvz
