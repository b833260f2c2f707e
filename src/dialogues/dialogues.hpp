// The dialogues module: the vocabulary of talking (option keys, characters,
// quest keys), the constant tables of the eighteen dialogue options and the
// four characters, and the `DialogueOptionsStates` context record. It may use
// the player's progress records, the entity world and the platform.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "dialogues/dialogue-option.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc-definition.hpp"
