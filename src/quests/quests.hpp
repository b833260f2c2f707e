// The quests module: the constant table of the four quests and the
// `QuestStates` context record. It may use the dialogues module (quest steps
// run dialogue effects), the player's progress records, the entity world and
// the platform.
#pragma once

#include "quests/quest-states.hpp"
#include "quests/quest.hpp"
