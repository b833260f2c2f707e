// Quests accepted, advanced by their conditions and by replies, and
// completed, with the banners they show.
#include "quests/quest-progress.hpp"
#include "quests/quest.hpp"
#include "support/captured-log.hpp"
#include "talk-world.hpp"

#include <array>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::TalkWorld;

class Quests : public testing::Test {
  protected:
    // The quest states live in the registry context, so every helper reads the same record the
    // quest functions change.
    QuestStates& states() { return world.registry.context<QuestStates>(); }
    // Dereferences find directly, so it must only be used for quests already put into the states.
    QuestState& state(QuestKey quest) { return *states().quests.find(quest); }
    bool shown(DialogueOptionKey option) {
        return world.registry.context<DialogueOptionsStates>().isShown(option);
    }

    TalkWorld world;
};

TEST_F(Quests, AcceptProgressAndCompleteShowTheQuestsTitle) {
    const QuestKey quest = QuestKey::gatherHealthPotionIngredients;
    // The start option is shown first so the test can see startQuest hide it.
    world.registry.context<DialogueOptionsStates>().showOption(
        DialogueOptionKey::crafter_quest_start_gatherIngredientsForHealthPotion);
    startQuest(states(), world.registry, quest, world.clock);
    // The banner's number goes from 3 at acceptance to 2 on advancing and 1 on completion, each
    // followed by the quest title.
    EXPECT_EQ(world.notifications(), (std::vector<std::string>{"3: Gather Health Potion Ingredients"}));
    EXPECT_TRUE(state(quest).isAccepted);
    EXPECT_FALSE(shown(DialogueOptionKey::crafter_quest_start_gatherIngredientsForHealthPotion));

    // Both berries must be there in the same step.
    world.record().inventory.ingredients[0].amount = 1;
    // One berry alone leaves step 0 unfinished; the condition needs both slots filled when the
    // same update runs.
    world.step();
    EXPECT_EQ(state(quest).progress.currentStepIndex, 0u);
    world.record().inventory.ingredients[1].amount = 1;
    world.step();
    EXPECT_EQ(state(quest).progress.currentStepIndex, 1u);
    // The current step state records which step it belongs to, here 1 after advancing.
    EXPECT_EQ(state(quest).progress.currentStepState.step, 1u);
    EXPECT_EQ(world.notifications().back(), "2: Gather Health Potion Ingredients");
    // Finishing step 0 shows the end option that lets the player hand in the ingredients.
    EXPECT_TRUE(shown(DialogueOptionKey::crafter_quest_end_gatherIngredientsForHealthPotion));

    // Step 1 waits for the reply.
    world.steps(10);
    EXPECT_FALSE(state(quest).isCompleted);
    // One usable is put in first so the test can see completion add one more on top of it.
    world.record().inventory.usables[0].amount = 1;
    advanceQuest(states(), world.registry, quest, world.clock);
    EXPECT_TRUE(state(quest).isCompleted);
    EXPECT_TRUE(state(quest).isAccepted);
    EXPECT_EQ(world.notifications().back(), "1: Gather Health Potion Ingredients");
    // Completion takes both berries and gives one usable, which brings slot 0 from 1 to 2.
    EXPECT_EQ(world.record().inventory.ingredients[0].amount, 0);
    EXPECT_EQ(world.record().inventory.ingredients[1].amount, 0);
    EXPECT_EQ(world.record().inventory.usables[0].amount, 2);
    EXPECT_TRUE(shown(DialogueOptionKey::crafter_healthPotion));
    // The end option is hidden again once the quest completes, and the option unlocked by the
    // reward shows.
    EXPECT_FALSE(shown(DialogueOptionKey::crafter_quest_end_gatherIngredientsForHealthPotion));
}

TEST_F(Quests, TheWaitingQuestsTimerEndsItsFirstStepTenSecondsAfterItWasAccepted) {
    // Starting at 100 makes the timer's deadline 110, so the check below shows it counts from
    // acceptance, not from zero.
    world.clock = 100.0;
    startQuest(states(), world.registry, QuestKey::wait10Seconds, world.clock);
    // stepUntil runs updates until the predicate holds or 2000 have run, and returns how many ran.
    const int steps = world.stepUntil([&] { return state(QuestKey::wait10Seconds).progress.currentStepIndex == 1; },
                                      2000);
    // The clock has reached 110, allowing a tiny error for summed steps, and one step of 0.01
    // earlier it had not, so the step ends on the first update past the deadline.
    EXPECT_GE(world.clock, 110.0 - 1e-9);
    EXPECT_LT(world.clock - 0.01, 110.0 - 1e-9);
    EXPECT_LT(steps, 2000);
    EXPECT_EQ(world.notifications().back(), "2: Wait for 10 seconds");
    // Finishing the first step of the waiting quest shows the elder's next option.
    EXPECT_TRUE(shown(DialogueOptionKey::elder_waiting2));
}

TEST_F(Quests, StartingAQuestAgainKeepsItsStepAndRunsTheStepsStartEffectsAgain) {
    startQuest(states(), world.registry, QuestKey::gatherGems, world.clock);
    world.record().inventory.resources[0].amount = 5;
    // Five gems complete step 0 of gatherGems on the next update.
    world.step();
    ASSERT_EQ(state(QuestKey::gatherGems).progress.currentStepIndex, 1u);
    world.registry.context<DialogueOptionsStates>().showOption(DialogueOptionKey::elder_wantsGems);
    // Starting the quest a second time keeps step 1 but shows the acceptance banner again.
    startQuest(states(), world.registry, QuestKey::gatherGems, world.clock);
    EXPECT_EQ(state(QuestKey::gatherGems).progress.currentStepIndex, 1u);
    EXPECT_EQ(world.notifications().back(), "3: Gather Gems");
    // Step 1 has no start effects: the option stays as it was.
    EXPECT_TRUE(shown(DialogueOptionKey::elder_wantsGems));
}

TEST_F(Quests, AStepWithoutConditionsCompletesAtOnce) {
    const QuestStep free{};
    // With no conditions to check the step holds, whatever the clock.
    EXPECT_TRUE(stepConditionsHold(world.registry, free, QuestStepState{}, world.clock));
}

TEST_F(Quests, AdvancingAQuestNobodyStartedOrPastItsStepsIsLoggedAndChangesNothing) {
    const std::string log =
        test::capturedLog([&] { advanceQuest(states(), world.registry, QuestKey::gatherGems, world.clock); });
    EXPECT_EQ(log, "error: Cannot advance quest gatherGems: it was never started\n");
    EXPECT_EQ(states().quests.find(QuestKey::gatherGems), nullptr);

    // A state pointing at step 2, past the last step the quest defines.
    states().quests.put(QuestKey::defeatForestBoss,
                        QuestState{.progress = {.currentStepState = {.step = 2, .startedAt = 0}, .currentStepIndex = 2},
                                   .isAccepted = true,
                                   .isCompleted = false});
    const QuestState before = state(QuestKey::defeatForestBoss);
    const std::string second = test::capturedLog([&] {
        advanceQuest(states(), world.registry, QuestKey::defeatForestBoss, world.clock);
        // The update inside the capture shows that stepping over the broken state logs nothing
        // more.
        world.step();
    });
    EXPECT_EQ(second, "error: Cannot advance quest defeatForestBoss: it has no step 2\n");
    // Nothing in the state changed and no banner was shown.
    EXPECT_EQ(state(QuestKey::defeatForestBoss), before);
    EXPECT_TRUE(world.notifications().empty());
}

// One condition case: the gems put in resources slot 0, the boss flag, the time since the step
// started, and whether the condition must hold.
struct ConditionCase {
    const char* name;
    QuestCondition condition;
    uint16_t gems;
    bool defeatedForestBoss;
    double secondsSinceStepStart;
    bool holds;
};

class QuestConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(QuestConditionTest, HoldsExactlyWhenThePlayerHasWhatItAsks) {
    const ConditionCase& tested = GetParam();
    TalkWorld world;
    // Gems are counted from resources slot 0, the slot the gems condition checks.
    world.record().inventory.resources[0].amount = tested.gems;
    world.record().progression.defeatedForestBoss = tested.defeatedForestBoss;
    const std::array<QuestCondition, 1> conditions{tested.condition};
    const QuestStep step{.conditions = conditions, .onStart = {}, .onComplete = {}};
    // The step starts at 100, so the time passed in is 100 plus the case's elapsed seconds.
    const QuestStepState started{.step = 0, .startedAt = 100.0};
    EXPECT_EQ(stepConditionsHold(world.registry, step, started, 100.0 + tested.secondsSinceStepStart),
              tested.holds);
}

using Condition = QuestCondition;
INSTANTIATE_TEST_SUITE_P(
    Conditions, QuestConditionTest,
    testing::Values(
        ConditionCase{"ManualNever", Condition{Condition::Manual{}}, 99, true, 1000.0, false},
        ConditionCase{"TimerOneStepEarly", Condition{Condition::Timer{10.0}}, 0, false, 9.99, false},
        ConditionCase{"TimerOnTheSecond", Condition{Condition::Timer{10.0}}, 0, false, 10.0, true},
        ConditionCase{"FourGemsOfFive", Condition{Condition::HasItem{items::gems(5)}}, 4, false, 0, false},
        ConditionCase{"FiveGemsOfFive", Condition{Condition::HasItem{items::gems(5)}}, 5, false, 0, true},
        ConditionCase{"BossStanding", Condition{Condition::DefeatedForestBoss{}}, 0, false, 0, false},
        ConditionCase{"BossDefeated", Condition{Condition::DefeatedForestBoss{}}, 0, true, 0, true}),
    [](const testing::TestParamInfo<ConditionCase>& named) { return std::string(named.param.name); });

} // namespace
} // namespace zvz
