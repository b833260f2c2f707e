/*
 * Checks the fixed dialogue and quest tables and the two small containers under them.
 * DialogueOptionsStates keeps a shown or hidden flag per option key, and each character kind's
 * chosen start option, in an OrderedMap whose removal moves the last entry into the emptied place.
 * The table tests build options with DialogueOption::init from a key and inspect their titles,
 * lines, replies, costs and effect payloads. They also check that each NpcDefinition only shows
 * options from its own list, and that each quest has two steps with one description each.
 */
#include "dialogues/dialogues.hpp"
#include "quests/quests.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Hiding a key that was never shown still stores an entry for it, and hiding an entry keeps it
// rather than removing it. So two entries remain, and the elder's key, stored first by the early
// hide, stays at index 0.
TEST(DialogueOptionsStatesTest, ShowingAndHidingKeepEachKeysFirstPlace) {
    DialogueOptionsStates states;
    EXPECT_FALSE(states.isShown(DialogueOptionKey::elder_whoAreYou));
    states.hideOption(DialogueOptionKey::elder_whoAreYou);
    states.showOption(DialogueOptionKey::wizard_buy_doubleJump);
    states.showOption(DialogueOptionKey::elder_whoAreYou);
    states.hideOption(DialogueOptionKey::wizard_buy_doubleJump);

    ASSERT_EQ(states.options.size(), 2u);
    EXPECT_EQ(states.options.entries()[0].first, DialogueOptionKey::elder_whoAreYou);
    EXPECT_TRUE(states.isShown(DialogueOptionKey::elder_whoAreYou));
    EXPECT_FALSE(states.isShown(DialogueOptionKey::wizard_buy_doubleJump));

    // No start option is recorded for a kind until setNpcOption stores one.
    EXPECT_EQ(states.npcOption(NpcKind::crafter), std::nullopt);
    states.setNpcOption(NpcKind::crafter, DialogueOptionKey::crafter_start2);
    EXPECT_EQ(states.npcOption(NpcKind::crafter), DialogueOptionKey::crafter_start2);
}

// put(1,'A') overwrites the value in place. remove(1) moves the last entry (3,'c') into index 0.
// remove(7) is ignored because the key is absent. That leaves [(3,'c'),(2,'b')].
TEST(OrderedMapTest, ARemovalMovesTheLastEntryIntoItsPlace) {
    OrderedMap<int, char> map;
    map.put(1, 'a');
    map.put(2, 'b');
    map.put(3, 'c');
    map.put(1, 'A');
    map.remove(1);
    map.remove(7);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.entries()[0], (std::pair<int, char>{3, 'c'}));
    EXPECT_EQ(map.entries()[1], (std::pair<int, char>{2, 'b'}));
    map.put(4, 'd');
    // Lookups still find entries after a removal has moved them.
    EXPECT_EQ(*map.find(4), 'd');
    EXPECT_EQ(*map.find(3), 'c');
    EXPECT_EQ(map.find(1), nullptr);
}

// Start options open a conversation, so they have no title, and each carries an effect list.
TEST(DialogueTablesTest, StartOptionsHaveNoTitleAndChoicesHaveOne) {
    for (const DialogueOptionKey start :
         {DialogueOptionKey::elder_start, DialogueOptionKey::elder_start2, DialogueOptionKey::quillkin_start,
          DialogueOptionKey::crafter_start, DialogueOptionKey::crafter_start2,
          DialogueOptionKey::wizard_introduction}) {
        const DialogueOption option = DialogueOption::init(start);
        EXPECT_FALSE(option.title.has_value()) << dialogueOptionKeyNames[size_t(start)];
        EXPECT_NE(option.effects(), nullptr);
    }
    const DialogueOption notEnoughGems =
        DialogueOption::init(DialogueOptionKey::wizard_not_enough_gems_response);
    ASSERT_TRUE(notEnoughGems.title.has_value());
    EXPECT_EQ(*notEnoughGems.title, "");
    EXPECT_EQ(notEnoughGems.lines[0], "You don't have enough gems.");

    // Walks every key by index. Each option must have at least one line, because line() reads
    // lines[pageIndex].
    for (size_t key = 0; key < dialogueOptionKeyNames.size(); ++key) {
        EXPECT_FALSE(DialogueOption::init(DialogueOptionKey(key)).lines.empty()) << key;
    }
}

TEST(DialogueTablesTest, TheDoubleJumpCostsFiftyGemsOrOpensTheRefusal) {
    const DialogueOption offer = DialogueOption::init(DialogueOptionKey::wizard_buy_doubleJump);
    ASSERT_NE(offer.responses(), nullptr);
    // The first reply is the purchase. Its cost names the option to open when the player cannot
    // pay.
    const DialogueResponse& buy = (*offer.responses())[0];
    EXPECT_EQ(buy.text, "Here you go");
    ASSERT_TRUE(buy.cost.has_value());
    ASSERT_EQ(buy.cost->items.size(), 1u);
    EXPECT_EQ(buy.cost->items[0], ItemAmount::of(50, ItemCategory::resources));
    EXPECT_EQ(buy.cost->elseOption, DialogueOptionKey::wizard_not_enough_gems_response);
    const auto* sequence = std::get_if<DialogueEffect::Sequence>(&buy.effect.payload);
    ASSERT_NE(sequence, nullptr);
    // UnlockUpgrade comes before HideOption, so a successful purchase also removes the offer from
    // the wizard's list.
    ASSERT_EQ(sequence->effects().size(), 2u);
    EXPECT_EQ(std::get<DialogueEffect::UnlockUpgrade>(sequence->effects()[0].payload).upgrade,
              Upgrade::doubleJump);
    EXPECT_EQ(std::get<DialogueEffect::HideOption>(sequence->effects()[1].payload).option,
              DialogueOptionKey::wizard_buy_doubleJump);
    // The effect tag is the variant's index.
    EXPECT_EQ(buy.effect.payload.index(), 0u);
    // Index 11 is the UnlockUpgrade alternative, as the std::get above shows, and the Sequence is
    // alternative 0.
    EXPECT_EQ(sequence->effects()[0].payload.index(), 11u);
}

TEST(DialogueTablesTest, EachCharacterOpensWithItsOwnStartOption) {
    // Walks every kind by index and checks that NpcDefinition::of returns the entry for that same
    // kind.
    for (size_t kind = 0; kind < npcKindNames.size(); ++kind) {
        const NpcDefinition& npc = NpcDefinition::of(NpcKind(kind));
        EXPECT_EQ(npc.kind, NpcKind(kind));
        EXPECT_FALSE(DialogueOption::init(npc.startOption).title.has_value());
        for (const DialogueOptionKey shown : npc.initiallyShownOptions) {
            EXPECT_NE(std::find(npc.options.begin(), npc.options.end(), shown), npc.options.end());
        }
    }
    EXPECT_EQ(NpcDefinition::of(NpcKind::wizard).displayName, "Trollkarlen");
    EXPECT_TRUE(NpcDefinition::of(NpcKind::crafter).keepsFacing);
}

TEST(QuestTablesTest, EveryQuestHasOneDescriptionPerStepAndTwoSteps) {
    for (size_t key = 0; key < questKeyNames.size(); ++key) {
        const Quest& quest = Quest::of(QuestKey(key));
        EXPECT_EQ(quest.steps.size(), 2u) << key;
        EXPECT_EQ(quest.descriptions.size(), quest.steps.size()) << key;
        // Every quest's last step starts with a Manual condition.
        EXPECT_TRUE(std::holds_alternative<QuestCondition::Manual>(quest.steps[1].conditions[0].payload));
    }
    const Quest& ingredients = Quest::of(QuestKey::gatherHealthPotionIngredients);
    // The first step's second condition resolves to ingredient slot 1. This is the second of the
    // two slots the crafter test fills.
    const auto& raspberry = std::get<QuestCondition::HasItem>(ingredients.steps[0].conditions[1].payload);
    Inventory inventory;
    EXPECT_EQ(inventory.slot(raspberry.item), &inventory.ingredients[1]);
    EXPECT_EQ(Quest::of(QuestKey::defeatForestBoss).descriptions[0],
              "The elder wants you togo to the forest and defeat the evil there.");
}

} // namespace
} // namespace zvz
