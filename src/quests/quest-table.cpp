/*
 * Defines the constant quest table that Quest::of serves, as constexpr arrays that the spans of
 * each Quest and QuestStep point into. Each quest has two steps. The first waits on its
 * conditions: it hides the option that offered the quest when it starts, and it shows a hand-in
 * option when it completes. The second step is manual and ends only through a dialogue advance; on
 * completion it hides the hand-in option and settles items or rewards.
 */
#include "platform/panic.hpp"
#include "quests/quest.hpp"

#include <array>

namespace zvz {
namespace {

using namespace items;

using Key = DialogueOptionKey;
using Effect = DialogueEffect;
using Condition = QuestCondition;

// Shared by every hand-in step: a single Manual condition, which never holds, so updateQuests
// never completes these steps.
constexpr std::array manual{Condition{Condition::Manual{}}};
// An empty effect list for steps that do nothing when they start.
constexpr std::span<const DialogueEffect> none;

constexpr std::array<std::string_view, 2> gatherGemsDescriptions{"Gather 5 gems.",
                                                                 "Give the 5 gems to the elder."};
// Holds while the gem slot's amount is at least 5; the hand-in later takes those same 5 gems.
constexpr std::array gatherGemsConditions{Condition{Condition::HasItem{gems(5)}}};
constexpr std::array gatherGemsStart{Effect{Effect::HideOption{Key::elder_wantsGems}}};
constexpr std::array gatherGemsReady{Effect{Effect::ShowOption{Key::elder_wantsGems2}}};
constexpr std::array gatherGemsDone{
    Effect{Effect::HideOption{Key::elder_wantsGems2}},
    Effect{Effect::TakeItem{gems(5)}},
    Effect{Effect::IncreaseMaxHealth{1}},
};
constexpr std::array gatherGemsSteps{
    QuestStep{.conditions = gatherGemsConditions, .onStart = gatherGemsStart, .onComplete = gatherGemsReady},
    QuestStep{.conditions = manual, .onStart = none, .onComplete = gatherGemsDone},
};

constexpr std::array<std::string_view, 2> waitDescriptions{
    "The Elder wants you to wait for 10 seconds.\n\nWhat will happen?",
    "The Elder wants you to wait for 10 seconds.\n\nNow you've waited for 10 seconds.\nGo and speak to the "
    "Elder.",
};
// The step holds 10 game-clock seconds after it began: a step started at 30 completes on the first
// world step with now at or past 40.
constexpr std::array waitConditions{Condition{Condition::Timer{10.0}}};
constexpr std::array waitStart{Effect{Effect::HideOption{Key::elder_waiting}}};
constexpr std::array waitReady{Effect{Effect::ShowOption{Key::elder_waiting2}}};
constexpr std::array waitDone{Effect{Effect::HideOption{Key::elder_waiting2}}};
constexpr std::array waitSteps{
    QuestStep{.conditions = waitConditions, .onStart = waitStart, .onComplete = waitReady},
    QuestStep{.conditions = manual, .onStart = none, .onComplete = waitDone},
};

constexpr std::array<std::string_view, 2> ingredientsDescriptions{"Gather 1 blueberry and 1 raspberry.",
                                                                  "Bring the ingredients to the crafter."};
// Both conditions must hold at once: one berry of each kind.
constexpr std::array ingredientsConditions{
    Condition{Condition::HasItem{blueberries(1)}},
    Condition{Condition::HasItem{raspberries(1)}},
};
constexpr std::array ingredientsStart{
    Effect{Effect::HideOption{Key::crafter_quest_start_gatherIngredientsForHealthPotion}}};
constexpr std::array ingredientsReady{
    Effect{Effect::ShowOption{Key::crafter_quest_end_gatherIngredientsForHealthPotion}}};
constexpr std::array ingredientsDone{
    Effect{Effect::HideOption{Key::crafter_quest_end_gatherIngredientsForHealthPotion}},
    Effect{Effect::ShowOption{Key::crafter_healthPotion}},
    Effect{Effect::TakeItem{blueberries(1)}},
    Effect{Effect::TakeItem{raspberries(1)}},
    Effect{Effect::GiveItem{healthPotions(1)}},
};
constexpr std::array ingredientsSteps{
    QuestStep{
        .conditions = ingredientsConditions, .onStart = ingredientsStart, .onComplete = ingredientsReady},
    QuestStep{.conditions = manual, .onStart = none, .onComplete = ingredientsDone},
};

constexpr std::array<std::string_view, 2> forestBossDescriptions{
    "The elder wants you togo to the forest and defeat the evil there.",
    "You have defeated the evil in the forest.\n\nReturn to the elder.",
};
constexpr std::array forestBossConditions{Condition{Condition::DefeatedForestBoss{}}};
constexpr std::array forestBossStart{Effect{Effect::HideOption{Key::elder_quest_start_defeatForestBoss}}};
constexpr std::array forestBossReady{Effect{Effect::ShowOption{Key::elder_quest_end_defeatForestBoss}}};
constexpr std::array forestBossDone{
    Effect{Effect::HideOption{Key::elder_quest_end_defeatForestBoss}},
    Effect{Effect::ShowOption{Key::wizard_buy_doubleJump}},
    Effect{Effect::GiveItem{questItems(1)}},
};
constexpr std::array forestBossSteps{
    QuestStep{.conditions = forestBossConditions, .onStart = forestBossStart, .onComplete = forestBossReady},
    QuestStep{.conditions = manual, .onStart = none, .onComplete = forestBossDone},
};

// Indexed by QuestKey's numeric value, so the rows must follow the key order. The size follows
// questKeyNames, so a key without an initializer here would get an empty row with no steps.
constexpr std::array<Quest, questKeyNames.size()> quests{
    Quest{.title = "Gather Gems", .descriptions = gatherGemsDescriptions, .steps = gatherGemsSteps},
    Quest{.title = "Wait for 10 seconds", .descriptions = waitDescriptions, .steps = waitSteps},
    Quest{.title = "Gather Health Potion Ingredients",
          .descriptions = ingredientsDescriptions,
          .steps = ingredientsSteps},
    Quest{.title = "Defeat Evil in the Forest",
          .descriptions = forestBossDescriptions,
          .steps = forestBossSteps},
};

} // namespace

const Quest& Quest::of(QuestKey key) {
    const size_t index = size_t(key);
    // Keys at or past the table's size end in panicUnreachable rather than an out-of-bounds read.
    if (index >= quests.size()) {
        panicUnreachable();
    }
    return quests[index];
}

} // namespace zvz
