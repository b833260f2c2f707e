/*
 * Holds one constant definition row per character kind (display name, voice sound, hitbox, every
 * option, the options shown at first, the opening option and facing) and returns the row for a
 * kind. The array is sized by npcKindNames, and NpcDefinition::of picks a row by the kind's
 * numeric value, so the rows must stay in the enum's order.
 */
#include "dialogues/npc-definition.hpp"
#include "platform/panic.hpp"

#include <array>

namespace zvz {
namespace {

using Key = DialogueOptionKey;

// Every option the elder can ever offer, in the order the dialogue lists them. The shown subset
// below leaves out the quest's ending option.
constexpr std::array elderOptions{Key::elder_quest_start_defeatForestBoss,
                                  Key::elder_quest_end_defeatForestBoss, Key::elder_whoAreYou};
constexpr std::array elderShownOptions{Key::elder_quest_start_defeatForestBoss, Key::elder_whoAreYou};

constexpr std::array crafterOptions{Key::crafter_healthPotion,
                                    Key::crafter_quest_start_gatherIngredientsForHealthPotion,
                                    Key::crafter_quest_end_gatherIngredientsForHealthPotion};
constexpr std::array crafterShownOptions{Key::crafter_quest_start_gatherIngredientsForHealthPotion};

// The wizard's row lists these options but starts with none of them shown, because its
// initiallyShownOptions is empty.
constexpr std::array wizardOptions{Key::wizard_buy_doubleJump, Key::wizard_not_enough_gems_response};

constexpr std::array<NpcDefinition, npcKindNames.size()> definitions{
    NpcDefinition{.displayName = "The Elder",
                  .talkSound = "elder-talk.wav",
                  .initiallyShownOptions = elderShownOptions,
                  .options = elderOptions,
                  .hitbox = {-8, -16, 8, 16},
                  .kind = NpcKind::elder,
                  .startOption = Key::elder_start,
                  .facingRight = false,
                  .keepsFacing = false},
    NpcDefinition{.displayName = "Quillkin",
                  .talkSound = "quillkin-talk.wav",
                  .initiallyShownOptions = {},
                  .options = {},
                  .hitbox = {-12, -16, 12, 16},
                  .kind = NpcKind::quillkin,
                  .startOption = Key::quillkin_start,
                  .facingRight = false,
                  .keepsFacing = false},
    NpcDefinition{.displayName = "Crafter",
                  .talkSound = "quillkin-talk.wav",
                  .initiallyShownOptions = crafterShownOptions,
                  .options = crafterOptions,
                  .hitbox = {-12, -16, 12, 16},
                  .kind = NpcKind::crafter,
                  .startOption = Key::crafter_start,
                  .facingRight = false,
                  .keepsFacing = true},
    NpcDefinition{.displayName = "Trollkarlen",
                  .talkSound = "elder-talk.wav",
                  .initiallyShownOptions = {},
                  .options = wizardOptions,
                  .hitbox = {-12, -16, 12, 16},
                  .kind = NpcKind::wizard,
                  .startOption = Key::wizard_introduction,
                  .facingRight = false,
                  .keepsFacing = true},
};

} // namespace

// Returns a reference into the static table, so it stays valid for the whole run.
const NpcDefinition& NpcDefinition::of(NpcKind kind) {
    const size_t index = size_t(kind);
    // A kind value past the table ends the program instead of reading beyond the array.
    if (index >= definitions.size()) {
        panicUnreachable();
    }
    return definitions[index];
}

} // namespace zvz
