// The quests module: the constant table of the four quests, the
// `QuestStates` context record and the quests being worked on. It may use the dialogues module (quest steps
// run dialogue effects), the player's progress records, the entity world and
// the platform.
#pragma once

#include "quests/listed-quests.hpp"
#include "quests/quest-states.hpp"
#include "quests/quest.hpp"
