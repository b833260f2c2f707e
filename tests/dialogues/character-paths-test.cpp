// Every character's way through its conversations as a player can walk it,
// from the first greeting to the last reward, one test per character.
#include "talk-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::confirm;
using test::TalkWorld;

// Each test drives one TalkWorld through a character's conversations. The helpers report an early
// end as a failure of that test instead of dereferencing a missing conversation.
class CharacterPath : public testing::Test {
  protected:
    // The character stands 8 units right of the player. The two steps let it settle on the floor
    // and become the interaction target, so the first confirm opens its conversation.
    Entity meet(NpcKind kind) {
        const Entity npc = world.addCharacter(kind, 8);
        world.steps(2);
        return npc;
    }
    // Interacts, reads the greeting to its end.
    void greet() {
        // An ASSERT inside a helper only returns from the helper and the test carries on. This is
        // why replies checks for an open conversation itself.
        world.press(confirm);
        ASSERT_NE(world.active(), nullptr);
        world.readToEnd();
    }
    // The texts of the list under the last line.
    std::vector<std::string> replies() {
        // The views from the iterator are copied into strings, so the list stays valid after later
        // steps change the conversation.
        std::vector<std::string> texts;
        // A conversation that ended too early fails this test, not the whole program.
        if (world.active() == nullptr) {
            ADD_FAILURE() << "no conversation is open";
            return texts;
        }
        // The iterator yields texts until it returns an empty optional, which ends the loop.
        Iterator<std::string_view> items = dialogueWindowItems(world.registry, *world.active());
        while (const std::optional<std::string_view> text = items.next()) {
            texts.emplace_back(*text);
        }
        return texts;
    }
    bool talking() { return world.active() != nullptr; }
    // Returns nullptr for a quest that was never started, since find gives nullptr for an absent
    // key.
    QuestState* quest(QuestKey key) { return world.registry.context<QuestStates>().quests.find(key); }

    TalkWorld world;
};

TEST_F(CharacterPath, TheElderGivesTheForestQuestAndRewardsItWithTheTowersKey) {
    meet(NpcKind::elder);
    greet();
    EXPECT_EQ(world.shownText(), "How are things?");
    EXPECT_EQ(replies(), (std::vector<std::string>{"Evil in the Forest?", "Who are you?"}));
    // Picks the first reply, "Evil in the Forest?". readToEnd stops on the last page, where the
    // reply list shows.
    world.choose(0);
    world.readToEnd();
    EXPECT_EQ(world.shownText(), "Good luck.");
    EXPECT_EQ(replies(), (std::vector<std::string>{"Yes"}));
    // Confirming "Yes" closes the conversation and starts the quest, which raises a notification
    // of kind 3.
    world.choose(0);
    EXPECT_FALSE(talking());
    EXPECT_EQ(world.notifications(), (std::vector<std::string>{"3: Defeat Evil in the Forest"}));
    ASSERT_NE(quest(QuestKey::defeatForestBoss), nullptr);

    // The next visit greets shortly; only "Who are you?" is left to ask.
    greet();
    EXPECT_EQ(world.shownText(), "Hi.");
    EXPECT_EQ(replies(), (std::vector<std::string>{"Who are you?"}));
    // faceDown leaves the conversation without choosing a reply.
    world.press(GameAction::faceDown);
    EXPECT_FALSE(talking());

    // Sets the progress flag directly. One step is enough for the quest stage to notice it and
    // move the notification from kind 3 to kind 2.
    world.record().progression.defeatedForestBoss = true;
    world.step();
    EXPECT_EQ(world.notifications().back(), "2: Defeat Evil in the Forest");
    greet();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Evil in the Forest", "Who are you?"}));
    world.choose(0);
    world.readToEnd();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Accept"}));
    // Accepting completes the quest, puts one item in quest slot 0 and shows the wizard's double
    // jump offer.
    world.choose(0);
    EXPECT_FALSE(talking());
    EXPECT_TRUE(quest(QuestKey::defeatForestBoss)->isCompleted);
    EXPECT_EQ(world.notifications().back(), "1: Defeat Evil in the Forest");
    EXPECT_EQ(world.record().inventory.questItems[0].amount, 1);
    EXPECT_TRUE(world.registry.context<DialogueOptionsStates>().isShown(DialogueOptionKey::wizard_buy_doubleJump));
}

TEST_F(CharacterPath, TheCrafterSendsForBerriesThenCraftsPotionsThatCostNothingButWhatIsThere) {
    meet(NpcKind::crafter);
    greet();
    EXPECT_EQ(world.shownText(), "I can help you with crafting.");
    EXPECT_EQ(replies(), (std::vector<std::string>{"Health Potion?"}));
    world.choose(0);
    world.readToEnd();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Ok", "No"}));
    world.choose(0);
    EXPECT_EQ(world.notifications().back(), "3: Gather Health Potion Ingredients");

    // Holding one of each ingredient, slots 0 and 1, fulfils the quest's first step.
    world.record().inventory.ingredients[0].amount = 1;
    world.record().inventory.ingredients[1].amount = 1;
    world.step();
    EXPECT_EQ(world.notifications().back(), "2: Gather Health Potion Ingredients");

    // The crafter turns the ingredients into one more potion (1 becomes 2) and uses up ingredient
    // 0.
    world.record().inventory.usables[0].amount = 1;
    greet();
    EXPECT_EQ(world.shownText(), "What do you need to craft today?");
    EXPECT_EQ(replies(), (std::vector<std::string>{"Health Potion..."}));
    world.choose(0);
    world.readToEnd();
    world.choose(0); // "Thank you"
    EXPECT_EQ(world.notifications().back(), "1: Gather Health Potion Ingredients");
    EXPECT_EQ(world.record().inventory.usables[0].amount, 2);
    EXPECT_EQ(world.record().inventory.ingredients[0].amount, 0);

    // With 12 gems, the first "Yes" costs 10 (12 becomes 2) and adds a potion (2 becomes 3). The
    // second "Yes" takes the 2 gems that are left, and the potions stay at 3 because the usable
    // slot is capped at 3.
    world.record().inventory.resources[0].amount = 12;
    world.record().inventory.ingredients[0].amount = 1;
    world.record().inventory.ingredients[1].amount = 1;
    greet();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Craft Health Potion"}));
    world.choose(0);
    world.readToEnd();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Yes", "No"}));
    world.choose(0);
    // The list stays; a second "Yes" buys again with what is left.
    ASSERT_TRUE(talking());
    EXPECT_EQ(world.record().inventory.resources[0].amount, 2);
    EXPECT_EQ(world.record().inventory.usables[0].amount, 3);
    // The highlight is still on "Yes", so a bare confirm buys again.
    world.press(confirm);
    EXPECT_EQ(world.record().inventory.resources[0].amount, 0);
    EXPECT_EQ(world.record().inventory.usables[0].amount, 3);
    world.choose(1); // "No"
    EXPECT_FALSE(talking());
}

TEST_F(CharacterPath, TheWizardSellsTheDoubleJumpOnceTheElderShowedTheWay) {
    meet(NpcKind::wizard);
    greet();
    EXPECT_EQ(world.shownText(), "What do you want?");
    // With no replies shown, confirming the single page ends the conversation.
    world.press(confirm);
    EXPECT_FALSE(talking());

    // Shows the offer directly, as the elder's reward does, and gives 60 gems. Paying the 50-gem
    // cost leaves 10.
    world.registry.context<DialogueOptionsStates>().showOption(DialogueOptionKey::wizard_buy_doubleJump);
    world.record().inventory.resources[0].amount = 60;
    greet();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Buy Double Jump"}));
    world.choose(0);
    world.readToEnd();
    EXPECT_EQ(replies(), (std::vector<std::string>{"Here you go", "No"}));
    world.choose(0);
    EXPECT_FALSE(talking());
    EXPECT_TRUE(world.record().upgrades.hasDoubleJump);
    EXPECT_EQ(world.record().inventory.resources[0].amount, 10);
    // Buying hides the offer, so the wizard's list is empty on the next visit.
    greet();
    EXPECT_TRUE(replies().empty());
}

TEST_F(CharacterPath, TheQuillkinOnlyWarns) {
    meet(NpcKind::quillkin);
    greet();
    EXPECT_EQ(world.shownText(), "Be careful out there.");
    world.press(confirm);
    EXPECT_FALSE(talking());
    // The start option is never replaced, so every greeting is the same.
    greet();
    EXPECT_EQ(world.shownText(), "Be careful out there.");
}

} // namespace
} // namespace zvz
