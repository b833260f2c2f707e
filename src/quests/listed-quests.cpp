/*
 * Collects, in the quest states' order, pointers to each accepted, uncompleted quest's table row
 * and its state.
 */
#include "quests/listed-quests.hpp"

namespace zvz {

std::vector<ListedQuest> listedQuests(const QuestStates& states) {
    std::vector<ListedQuest> listed;
    for (const auto& [key, state] : states.quests) {
        if (state.isAccepted && !state.isCompleted) {
            listed.push_back({&Quest::of(key), &state});
        }
    }
    return listed;
}

} // namespace zvz
