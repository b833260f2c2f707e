// The talking characters of the current scene. A level places them as custom
// scene entities whose entity type carries the character's name; the level
// build makes each into a character standing on the characters' draw layer,
// playing its "Idle" animation, with its definition row and a static body
// the player can stand in front of.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

namespace zvz {

// One character per custom scene entity named "elder", "quillkin",
// "crafter" or "wizard" (exactly), in file order, and the character's
// initially shown dialogue options recorded where nothing is recorded yet.
// An entity type missing from the registry is logged and its entity skipped;
// a character without its animation set or its "Idle" animation ends the
// program with status 1.
void createNpcs(Registry& registry, double now);

// "Could not find entity type <id>"
void logEntityTypeNotFound(const Uuid& id);

} // namespace zvz
