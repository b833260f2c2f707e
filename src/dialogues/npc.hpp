// A non-player character as an entity: its kind and whether it shows its
// "Talking" animation. The world step turns a character that the player talks
// to towards the player and switches its animation when a conversation
// begins or ends; the character also carries a copy of its NpcDefinition.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "dialogues/npc-definition.hpp"
#include "entity-world/type-id.hpp"

#include <string_view>

namespace zvz {

struct Npc {
    static constexpr std::string_view typeName = "npc.Npc";

    NpcKind kind = NpcKind::elder;
    bool isTalking = false;
    bool animationChanged = true; // switched its animation in this step
};

// The definition row is a component of the character too.
template <> struct QualifiedName<NpcDefinition> {
    static constexpr std::string_view value = "npc.NpcDefinition";
};

} // namespace zvz
