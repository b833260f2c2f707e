// The save module: the `SaveData` record and the two copies the game keeps,
// the save file's CBOR encoding layer, its writer and its reader, and the
// collection of a scene's device states for a save or a scene change. It may
// use the dialogues and quests modules (the contexts it stores and merges),
// the player's records, the device states, the scene's camera areas (which a
// save records), the actor module's health record, the entity world and the
// platform.
#pragma once

#include "save/cbor-reader.hpp"
#include "save/cbor-writer.hpp"
#include "save/save-data.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
