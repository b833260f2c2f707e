/*
 * Gives an entity, in one call, the records that make it a talking character, all taken from its
 * NpcDefinition.
 */
#include "assets/sprite.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"

namespace zvz {

void addCharacterRecords(Registry& registry, Entity entity, const NpcDefinition& definition) {
    registry.add(entity, Npc{.kind = definition.kind, .isTalking = false, .animationChanged = true});
    registry.add(entity, NameComponent{definition.displayName});
    // Facing right when the definition says so or when the character may turn, so a turning
    // character starts facing right until a conversation turns it.
    registry.add(entity, HorizontalDirection{definition.facingRight || !definition.keepsFacing});
    registry.add(entity, DialogueComponent{.talkSound = definition.talkSound,
                                           .options = definition.options,
                                           .startOption = definition.startOption});
    // Only options with nothing recorded yet are shown, so states already in DialogueOptionsStates
    // are kept.
    registry.context<DialogueOptionsStates>().showIfUntouched(definition.initiallyShownOptions);
}

} // namespace zvz
