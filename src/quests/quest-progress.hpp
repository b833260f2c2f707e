// How a quest moves: accepted through a dialogue reply, advanced step by
// step when its current step's conditions hold (or by a reply), completed
// after its last step. Every start, step change and end runs the step's
// effects and shows a banner with the quest's title.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "entity-world/registry.hpp"
#include "quests/quest-states.hpp"
#include "quests/quest.hpp"

namespace zvz {

// Gets or makes the quest's state (a new one at step 0 from `now`), accepts
// it, shows "Quest Accepted" and runs the current step's start effects; a
// quest accepted before keeps its progress.
void startQuest(QuestStates& states, Registry& registry, QuestKey quest, double now);
// Completes the quest's current step whatever its conditions say. A quest
// with no state, or one whose step lies past its steps, can only come from
// an edited save: it is logged and left alone.
void advanceQuest(QuestStates& states, Registry& registry, QuestKey quest, double now);
// Runs the current step's completion effects, then either completes the
// quest ("Quest Completed") or starts the next step ("Quest Progress").
void completeQuestStep(QuestStates& states, Registry& registry, QuestKey quest, double now);
// Once per world step: every accepted, unfinished quest, in the states'
// order, whose current step's conditions all hold completes that step.
void updateQuests(Registry& registry, double now);

// Whether every condition of `step`, begun as `stepState` says, holds now;
// a step without conditions always holds.
bool stepConditionsHold(Registry& registry, const QuestStep& step, const QuestStepState& stepState, double now);

// Registers `QuestHooks`, through which dialogue effects start and advance quests.
void registerQuestHooks(Registry& registry);

} // namespace zvz
