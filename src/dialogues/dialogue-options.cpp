// The eighteen dialogue options, their lines, replies and effects. The texts
// are what the player reads; "\n" breaks a line inside the dialogue box.
#include "dialogues/dialogue-option.hpp"
#include "platform/panic.hpp"

#include <array>

namespace zvz {
namespace {

using namespace items;

using Key = DialogueOptionKey;
using Effect = DialogueEffect;

// Shared by every plain refusal reply; End leaves the player in no dialogue.
constexpr Effect end{Effect::End{}};

// An option ending in noEffects still has a non-null effects(), so once its last page shows, the
// character's shown options are offered if there are any; otherwise a confirm just closes it.
constexpr std::span<const DialogueEffect> noEffects;
// With noResponses the response branch is skipped because the span is empty, so a confirm on the
// last page closes the option with nothing run.
constexpr std::span<const DialogueResponse> noResponses;

constexpr std::array<std::string_view, 2> elderStartLines{"Hello there, Player.", "How are things?"};
// elder_start plays once: leaving it, or choosing an offered option, stores elder_start2 as the
// elder's next start option.
constexpr std::array elderStartEffects{Effect{Effect::SetDialogue{Key::elder_start2}}};

constexpr std::array<std::string_view, 1> elderStart2Lines{"Hi."};

constexpr std::array<std::string_view, 1> elderWaitingLines{"Please wait 10 seconds."};
// Accepting starts the quest through the hook the quests module registers; refusing ends the
// conversation.
constexpr std::array elderWaitingResponses{
    DialogueResponse{.text = "Ok..", .cost = {}, .effect = {Effect::StartQuest{QuestKey::wait10Seconds}}},
    DialogueResponse{.text = "No thanks.", .cost = {}, .effect = end},
};

constexpr std::array<std::string_view, 2> elderWaiting2Lines{"Oh great, you were very patient.",
                                                             "Now here, accept your reward."};
// The only reply advances the quest; anything given as a reward comes from the quests module.
constexpr std::array elderWaiting2Responses{
    DialogueResponse{
        .text = "Thank you", .cost = {}, .effect = {Effect::AdvanceQuest{QuestKey::wait10Seconds}}},
};

constexpr std::array<std::string_view, 3> elderWhoAreYouLines{
    "Don't be silly, you know who I am.",
    "I'm the Elder of this village, and I believe you have some chores to do, no?",
    "Run along now.",
};

constexpr std::array<std::string_view, 1> elderWantsGemsLines{"I need 5 gems, can you get it for me?"};
constexpr std::array elderWantsGemsResponses{
    DialogueResponse{.text = "Ok..", .cost = {}, .effect = {Effect::StartQuest{QuestKey::gatherGems}}},
    DialogueResponse{.text = "I don't have time.", .cost = {}, .effect = end},
};

constexpr std::array<std::string_view, 2> elderWantsGems2Lines{"Thank you very much.",
                                                               "Here is your reward."};
constexpr std::array elderWantsGems2Responses{
    DialogueResponse{.text = "Thank you", .cost = {}, .effect = {Effect::AdvanceQuest{QuestKey::gatherGems}}},
};

constexpr std::array<std::string_view, 3> elderForestBossStartLines{
    "I want you to investigate the growing\nevil in the forest west of here.",
    "It's going to be dangerous,\nso make sure you're properly prepared.",
    "Good luck.",
};
constexpr std::array elderForestBossStartResponses{
    DialogueResponse{.text = "Yes", .cost = {}, .effect = {Effect::StartQuest{QuestKey::defeatForestBoss}}},
};

constexpr std::array<std::string_view, 3> elderForestBossEndLines{
    "Welcome back, hero!",
    "Thanks to your efforts, we can now live\npeacefully again.",
    "I want you to take this,\nit is a magical artifact that will\nallow you to visit someone who will help "
    "you.",
};
constexpr std::array elderForestBossEndResponses{
    DialogueResponse{
        .text = "Accept", .cost = {}, .effect = {Effect::AdvanceQuest{QuestKey::defeatForestBoss}}},
};

constexpr std::array<std::string_view, 1> quillkinStartLines{"Be careful out there."};

constexpr std::array<std::string_view, 2> crafterStartLines{"Hi there, Player!",
                                                            "I can help you with crafting."};
// As with the elder, the crafter's greeting plays once before crafter_start2 becomes its start
// option.
constexpr std::array crafterStartEffects{Effect{Effect::SetDialogue{Key::crafter_start2}}};

constexpr std::array<std::string_view, 1> crafterStart2Lines{"What do you need to craft today?"};

constexpr std::array<std::string_view, 1> crafterHealthPotionLines{
    "Health potion, that will be:\n\n10 gems, 1 blueberry and 1 raspberry."};
// The reply using this has no cost, so chooseResponse makes no all-or-nothing check; each take
// runs on its own inside the sequence, in order, before the potion is given.
constexpr std::array crafterHealthPotionCraft{
    Effect{Effect::TakeItem{gems(10)}},
    Effect{Effect::TakeItem{blueberries(1)}},
    Effect{Effect::TakeItem{raspberries(1)}},
    Effect{Effect::GiveItem{healthPotions(1)}},
};
constexpr std::array crafterHealthPotionResponses{
    DialogueResponse{
        .text = "Yes",
        .cost = {},
        .effect = {Effect::Sequence{crafterHealthPotionCraft.data(), crafterHealthPotionCraft.size()}}},
    DialogueResponse{.text = "No", .cost = {}, .effect = end},
};

constexpr std::array<std::string_view, 2> crafterQuestStartLines{"Yes I can craft this for you.",
                                                                 "I need 1 blueberry and 1 raspberry."};
constexpr std::array crafterQuestStartResponses{
    DialogueResponse{
        .text = "Ok", .cost = {}, .effect = {Effect::StartQuest{QuestKey::gatherHealthPotionIngredients}}},
    DialogueResponse{.text = "No", .cost = {}, .effect = end},
};

constexpr std::array<std::string_view, 1> crafterQuestEndLines{"With this I can craft it."};
constexpr std::array crafterQuestEndResponses{
    DialogueResponse{.text = "Thank you",
                     .cost = {},
                     .effect = {Effect::AdvanceQuest{QuestKey::gatherHealthPotionIngredients}}},
};

// wizard_introduction ends with noEffects, so after this line the wizard's shown options, such as
// Buy Double Jump, appear as the reply list.
constexpr std::array<std::string_view, 1> wizardIntroductionLines{"What do you want?"};

// Reached as the else option of the double-jump cost.
constexpr std::array<std::string_view, 1> wizardNotEnoughGemsLines{"You don't have enough gems."};

constexpr std::array<std::string_view, 1> wizardBuyDoubleJumpLines{
    "If you give me 50 gems,\nI will teach you double jump."};
// As a cost, not a TakeItem, the 50 gems are checked before anything runs: holding fewer opens
// wizard_not_enough_gems_response and the upgrade stays locked.
constexpr std::array doubleJumpPrice{gems(50)};
// HideOption comes after UnlockUpgrade; inside a sequence it still runs after the unlock closes
// the dialogue, and it takes the purchase off the wizard's list.
constexpr std::array doubleJumpPurchase{
    Effect{Effect::UnlockUpgrade{Upgrade::doubleJump}},
    Effect{Effect::HideOption{Key::wizard_buy_doubleJump}},
};
constexpr std::array wizardBuyDoubleJumpResponses{
    DialogueResponse{
        .text = "Here you go",
        .cost = DialogueCost{.items = doubleJumpPrice, .elseOption = Key::wizard_not_enough_gems_response},
        .effect = {Effect::Sequence{doubleJumpPurchase.data(), doubleJumpPurchase.size()}}},
    DialogueResponse{.text = "No", .cost = {}, .effect = end},
};

// Fills the effects alternative of afterLastLine, index 1, which effects() reads.
constexpr DialogueOption withEffects(std::optional<std::string_view> title,
                                     std::span<const std::string_view> lines,
                                     std::span<const DialogueEffect> effects) {
    return DialogueOption{.title = title, .lines = lines, .afterLastLine = effects};
}

// Fills the responses alternative, index 0, which responses() reads.
constexpr DialogueOption withResponses(std::optional<std::string_view> title,
                                       std::span<const std::string_view> lines,
                                       std::span<const DialogueResponse> responses) {
    return DialogueOption{.title = title, .lines = lines, .afterLastLine = responses};
}

// Rows follow DialogueOptionKey order, because row indexes this array by the key's numeric value,
// so a new key needs its row at the same position. The size follows dialogueOptionKeyNames,
// keeping both tables the same length.
constexpr std::array<DialogueOption, dialogueOptionKeyNames.size()> options{
    withEffects(std::nullopt, elderStartLines, elderStartEffects),
    withEffects(std::nullopt, elderStart2Lines, noEffects),
    withResponses("Waiting?", elderWaitingLines, elderWaitingResponses),
    withResponses("Waiting?", elderWaiting2Lines, elderWaiting2Responses),
    withResponses("Who are you?", elderWhoAreYouLines, noResponses),
    withResponses("Do you want gems?", elderWantsGemsLines, elderWantsGemsResponses),
    withResponses("I have your gems.", elderWantsGems2Lines, elderWantsGems2Responses),
    withResponses("Evil in the Forest?", elderForestBossStartLines, elderForestBossStartResponses),
    withResponses("Evil in the Forest", elderForestBossEndLines, elderForestBossEndResponses),
    withEffects(std::nullopt, quillkinStartLines, noEffects),
    withEffects(std::nullopt, crafterStartLines, crafterStartEffects),
    withEffects(std::nullopt, crafterStart2Lines, noEffects),
    withResponses("Craft Health Potion", crafterHealthPotionLines, crafterHealthPotionResponses),
    withResponses("Health Potion?", crafterQuestStartLines, crafterQuestStartResponses),
    withResponses("Health Potion...", crafterQuestEndLines, crafterQuestEndResponses),
    withEffects(std::nullopt, wizardIntroductionLines, noEffects),
    withResponses("", wizardNotEnoughGemsLines, noResponses),
    withResponses("Buy Double Jump", wizardBuyDoubleJumpLines, wizardBuyDoubleJumpResponses),
};

} // namespace

// Returns a copy of the row; its spans still point at the static arrays.
DialogueOption DialogueOption::init(DialogueOptionKey key) {
    return row(key);
}

const DialogueOption& DialogueOption::row(DialogueOptionKey key) {
    const size_t index = size_t(key);
    // A key outside the table, such as one cast from an unchecked number, panics instead of
    // reading past the end.
    if (index >= options.size()) {
        panicUnreachable();
    }
    return options[index];
}

} // namespace zvz
