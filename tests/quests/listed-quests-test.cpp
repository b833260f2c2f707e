/*
 * Checks that listedQuests keeps only quests that are accepted and not completed, in the order
 * their states were put, each entry pointing at the quest's definition and at its stored state.
 */
#include "quests/listed-quests.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

// Builds a state with just the two flags set and every other field at its default.
QuestState stateOf(bool accepted, bool completed) {
    QuestState state;
    state.isAccepted = accepted;
    state.isCompleted = completed;
    return state;
}

TEST(ListedQuests, AcceptedOpenQuestsInTheOrderOfTheStates) {
    QuestStates states;
    states.quests.put(QuestKey::wait10Seconds, stateOf(true, false));
    states.quests.put(QuestKey::gatherGems, stateOf(true, true));
    states.quests.put(QuestKey::defeatForestBoss, stateOf(false, false));
    states.quests.put(QuestKey::gatherHealthPotionIngredients, stateOf(true, false));

    const std::vector<ListedQuest> listed = listedQuests(states);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].quest, &Quest::of(QuestKey::wait10Seconds));
    // The entry holds the address of the stored state, so it must equal what find returns.
    EXPECT_EQ(listed[0].state, states.quests.find(QuestKey::wait10Seconds));
    EXPECT_EQ(listed[1].quest, &Quest::of(QuestKey::gatherHealthPotionIngredients));
    EXPECT_EQ(listed[1].state, states.quests.find(QuestKey::gatherHealthPotionIngredients));

    // No stored states give an empty list.
    EXPECT_TRUE(listedQuests(QuestStates{}).empty());
}

} // namespace
} // namespace zvz
