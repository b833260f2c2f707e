// The dialogue window of a conversation with a character, drawn by the
// heads-up display: the character's name at the top left, then either the
// list of the character's shown options to choose from, or the page of the
// option being told, typed out letter by letter, with the replies or the
// character's options hanging below once the last page is complete, or a
// marker that more is to come.
#pragma once

#include "dialogues/dialogue-option.hpp"
#include "entity-world/iterator.hpp"
#include "entity-world/registry.hpp"
#include "player/dialogue-state.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

// The dialogue window from tile (1, 1) to (19, 7), and the name when the
// character has one.
void drawNpcNameBox(Registry& registry, std::optional<std::string_view> name);

// The option chooser: the titles of the character's shown options below the
// window, flush with its right edge, the selected one highlighted.
void drawOptionChooser(Registry& registry, uint64_t selected, std::optional<std::string_view> name,
                       Iterator<std::string_view>& optionTitles);

// Where a told option stands.
struct DialoguePage {
    uint64_t pageIndex = 0; // the line shown; below the option's line count
    uint64_t selected = 0;  // the highlighted reply
    uint64_t typed = 0;     // bytes of the line shown so far; at most its length
};

// A page of `option`: its first `typed` bytes, then on the complete last
// page the choices (the option's replies, or the character's shown options
// after an option that ends with effects), or else, once the page is
// complete, the marker of a page that has more after it or of the last one.
void drawDialogueLines(Registry& registry, const DialogueOption& option, const DialoguePage& page,
                       std::optional<std::string_view> name, Iterator<std::string_view>& choices);

// The box of the player's conversation, by its state: nothing, the option
// chooser, or the page being told. A character gone with its scene shows
// nothing.
void drawDialogueBox(Registry& registry, const DialogueState& dialogue);

} // namespace zvz
