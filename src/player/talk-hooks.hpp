// What the player needs of conversation, which lives in the dialogues module
// above it: whether an entity is a character to talk to, and opening a
// conversation with one. The dialogues module registers the record once at
// start-up; without it no entity talks.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"

#include <string_view>

namespace zvz {

struct TalkHooks {
    static constexpr std::string_view typeName = "player.TalkHooks";

    bool (*isCharacter)(Registry&, Entity) = nullptr;
    void (*startNpcDialogue)(Registry&, Entity npc, PlayerComponent& player, double now) = nullptr;
};

// Whether `entity` is a character the player can talk to.
inline bool isCharacter(Registry& registry, Entity entity) {
    return registry.hasContext<TalkHooks>() && registry.context<TalkHooks>().isCharacter(registry, entity);
}

} // namespace zvz
