/*
 * Keeps characters' facing and animation in step with the player's conversation. talkingCharacter
 * reads which character the player's dialogue state names. turnCharacters walks every Npc, turns
 * that one towards the player, and switches animations only when isTalking changes, marking the
 * change in animationChanged.
 */
#include "dialogues/character-turning.hpp"

#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "dialogues/npc-definition.hpp"
#include "dialogues/npc.hpp"
#include "physics/bounds.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"

#include <optional>
#include <variant>

namespace zvz {

namespace {

// The character of the open option menu or of the dialogue in progress.
std::optional<Entity> talkingCharacter(const DialogueState& dialogue) {
    // Only an open option menu or a dialogue in progress names a character; any other dialogue
    // state gives none.
    if (const auto* choosing = std::get_if<ChooseOption>(&dialogue)) {
        return choosing->npc;
    }
    if (const auto* talking = std::get_if<ActiveDialogue>(&dialogue)) {
        return talking->npc;
    }
    return std::nullopt;
}

float centreX(Registry& registry, Entity entity) {
    return centreOf(registry.get<RigidBody>(entity).bounds()).x;
}

} // namespace

void turnCharacters(Registry& registry, Entity player, double now) {
    const std::optional<Entity> talking = talkingCharacter(registry.get<PlayerComponent>(player).dialogue);
    TypedStorage<Npc>& characters = registry.storageFor<Npc>();
    // Walks positions from size minus one down to zero; `position-- > 0` tests before
    // decrementing, so an empty storage runs no iteration and the unsigned index never wraps.
    for (size_t position = characters.set().size(); position-- > 0;) {
        const Entity entity = characters.set().dense()[position];
        Npc& npc = characters.valueOf(entity);
        // Cleared for every character on each call, so it is true only after the call that
        // switched the animation.
        npc.animationChanged = false;
        if (talking && *talking != entity) {
            continue;
        }
        if (talking) {
            if (!registry.get<NpcDefinition>(entity).keepsFacing) {
                registry.get<HorizontalDirection>(entity).facingRight =
                    centreX(registry, entity) <= centreX(registry, player);
            }
            if (!npc.isTalking) {
                npc.isTalking = true;
                npc.animationChanged = true;
                playAnimation(registry, entity, "Talking", true, true, now);
            }
        } else if (npc.isTalking) {
            npc.isTalking = false;
            npc.animationChanged = true;
            // The playing flag stays as it was.
            playAnimation(registry, entity, "Idle", false, true, now);
        }
    }
}

} // namespace zvz
