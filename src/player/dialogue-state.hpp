// The player's conversation with a character: none, choosing one of the
// character's options, or a dialogue in progress. The dialogue flow writes
// it; the player only asks whether a conversation is going on.
#pragma once

#include "entity-world/entity.hpp"

#include <cstdint>
#include <variant>

namespace zvz {

struct NoDialogue {};

struct ChooseOption {
    uint64_t selectedIndex = 0;
    Entity npc;
};

struct ActiveDialogue {
    uint64_t pageIndex = 0;       // the line shown
    uint64_t selectedIndex = 0;   // the highlighted reply
    uint64_t shownCharacters = 0; // bytes of the line already revealed
    double nextCharacterAt = 0.0;
    Entity npc;
};

using DialogueState = std::variant<NoDialogue, ChooseOption, ActiveDialogue>;

inline bool inDialogue(const DialogueState& state) {
    return !std::holds_alternative<NoDialogue>(state);
}

} // namespace zvz
