// The four talking characters: names, voices, the options each offers and
// opens with, and how each stands. Constant for the whole run.
#pragma once

#include "dialogues/dialogue-keys.hpp"

#include <span>
#include <string_view>

namespace zvz {

// Pixels relative to the entity's position.
struct NpcHitbox {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
};

struct NpcDefinition {
    std::string_view displayName;
    std::string_view talkSound; // sound asset name of the character's voice
    std::span<const DialogueOptionKey> initiallyShownOptions;
    std::span<const DialogueOptionKey> options; // in the order offered
    NpcHitbox hitbox;
    NpcKind kind;
    DialogueOptionKey startOption;
    bool facingRight = false; // initial facing of a character that keeps its facing
    bool keepsFacing = false; // does not turn towards the player while talking

    // The constant row of `kind`; every kind has one.
    static const NpcDefinition& of(NpcKind kind);
};

} // namespace zvz
