// Every consequence of talking and questing is a `DialogueEffect`; this runs
// one against the player's record and health and the two context records.
// Starting and advancing a quest belong to the quests module above, which
// registers them here as `QuestHooks`.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "dialogues/dialogue-option.hpp"
#include "entity-world/registry.hpp"

#include <string_view>

namespace zvz {

struct QuestHooks {
    static constexpr std::string_view typeName = "dialogues.QuestHooks";

    void (*startQuest)(Registry&, QuestKey, double now) = nullptr;
    void (*advanceQuest)(Registry&, QuestKey, double now) = nullptr;
};

// `startQuest`, `advanceQuest`, `end` and `unlockUpgrade` leave the player
// in no dialogue after their own work; inside a `sequence` the effects after
// them still run. `setDialogue` and `startActiveDialogue` need a dialogue in
// progress (a broken contract otherwise).
void runDialogueEffect(Registry& registry, const DialogueEffect& effect, double now);

// The line logged when a take finds less than it takes, whatever the item.
inline constexpr std::string_view shortTakeMessage = "player has less gems than what we want to lose";

} // namespace zvz
