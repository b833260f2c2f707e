// The quests a player is working on: accepted and not yet completed, in the
// order of the quest states. The Quest Log of the pause menu lists them and
// the quest update of the world step tests their current steps.
#pragma once

#include "quests/quest-states.hpp"
#include "quests/quest.hpp"

#include <vector>

namespace zvz {

struct ListedQuest {
    const Quest* quest = nullptr;
    const QuestState* state = nullptr;
};

// Points into the constant quest table and into `states`, so it lasts until
// `states` next changes.
std::vector<ListedQuest> listedQuests(const QuestStates& states);

} // namespace zvz
