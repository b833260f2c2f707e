// What makes an entity a character the player talks to: its voice, the
// options it offers in order and the option it opens with, and the name the
// dialogue box shows. `createNpcs` gives both to every character.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "dialogues/npc-definition.hpp"
#include "entity-world/registry.hpp"

#include <span>
#include <string_view>

namespace zvz {

struct DialogueComponent {
    static constexpr std::string_view typeName = "npc.DialogueComponent";

    std::string_view talkSound; // sound asset name of the voice
    std::span<const DialogueOptionKey> options;
    // A `setDialogue` effect overwrites it; the next scene entry builds the
    // character anew from its definition.
    DialogueOptionKey startOption = DialogueOptionKey::elder_start;
};

// Borrowed from the constant character table.
struct NameComponent {
    static constexpr std::string_view typeName = "name.NameComponent";

    std::string_view text;
};

// What makes `entity` the character `definition` describes, besides its
// sprite and body: `Npc`, its name, its facing (towards the player unless it
// keeps its facing), its `DialogueComponent`; and its initially shown
// options recorded where nothing is recorded yet.
void addCharacterRecords(Registry& registry, Entity entity, const NpcDefinition& definition);

} // namespace zvz
