// The player's conversation with a character: none, choosing one of the
// character's options, or a dialogue in progress. The dialogue flow writes
// it; the player only asks whether a conversation is going on.
#pragma once

#include "entity-world/entity.hpp"

#include <cstdint>
#include <variant>

namespace zvz {

// A constant row of the dialogues module's option table; the player's
// record carries it without reading it.
struct DialogueOption;

struct NoDialogue {};

struct ChooseOption {
    uint64_t selectedIndex = 0;
    Entity npc;
};

struct ActiveDialogue {
    // The option being told. Option rows are constant data that live for the
    // whole run, so the record points at one instead of copying it.
    const DialogueOption* option = nullptr;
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
