// The names of the talking vocabulary: dialogue options, the talking
// characters and the quests. Each value's text is also the key under which
// the save file stores it. `QuestKey` lives here, not in the quests module,
// because dialogue effects start and advance quests while quests run dialogue
// effects: the dialogue vocabulary sits below both.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

enum class DialogueOptionKey : uint8_t {
    elder_start,
    elder_start2,
    elder_waiting,
    elder_waiting2,
    elder_whoAreYou,
    elder_wantsGems,
    elder_wantsGems2,
    elder_quest_start_defeatForestBoss,
    elder_quest_end_defeatForestBoss,
    quillkin_start,
    crafter_start,
    crafter_start2,
    crafter_healthPotion,
    crafter_quest_start_gatherIngredientsForHealthPotion,
    crafter_quest_end_gatherIngredientsForHealthPotion,
    wizard_introduction,
    wizard_not_enough_gems_response,
    wizard_buy_doubleJump,
};

enum class NpcKind : uint8_t { elder, quillkin, crafter, wizard };

enum class QuestKey : uint8_t { gatherGems, wait10Seconds, gatherHealthPotionIngredients, defeatForestBoss };

inline constexpr std::array<std::string_view, 18> dialogueOptionKeyNames{
    "elder_start",
    "elder_start2",
    "elder_waiting",
    "elder_waiting2",
    "elder_whoAreYou",
    "elder_wantsGems",
    "elder_wantsGems2",
    "elder_quest_start_defeatForestBoss",
    "elder_quest_end_defeatForestBoss",
    "quillkin_start",
    "crafter_start",
    "crafter_start2",
    "crafter_healthPotion",
    "crafter_quest_start_gatherIngredientsForHealthPotion",
    "crafter_quest_end_gatherIngredientsForHealthPotion",
    "wizard_introduction",
    "wizard_not_enough_gems_response",
    "wizard_buy_doubleJump",
};

inline constexpr std::array<std::string_view, 4> npcKindNames{"elder", "quillkin", "crafter", "wizard"};

inline constexpr std::array<std::string_view, 4> questKeyNames{
    "gatherGems", "wait10Seconds", "gatherHealthPotionIngredients", "defeatForestBoss"};

// The value whose name equals `text` byte for byte (names are case-sensitive).
template <class Enumeration, size_t count>
constexpr std::optional<Enumeration> enumerationNamed(const std::array<std::string_view, count>& names,
                                                      std::string_view text) {
    for (size_t value = 0; value < count; ++value) {
        if (names[value] == text) {
            return Enumeration(value);
        }
    }
    return std::nullopt;
}

} // namespace zvz
