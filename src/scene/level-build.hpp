// Building the current scene's level into the live world, and releasing the
// level's textures when the scene goes. The build turns the `Level` and the
// `Scene` records into the solid-tile grid and ladders, one baked texture and
// entity per tile layer, two invisible walls at the level's sides, the
// non-player characters, the live entities of the scene entities and the
// exit triggers, in that order; draw orders follow that creation order.
//
// Draw layers, with a = `Level.charactersLayer` and n layers: background
// layers 0 to a - 1 at their index; characters, monsters and most devices at
// a; the player at a + 1; pickups, doors and the like at a + 2; the layers
// from "Characters" on at a + 3 upward, in front of every character.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"

#include <raylib.h>

namespace zvz {

// Half a wall's distance from its side edge of the level: the walls stand 8
// pixels outside the level.
inline constexpr float levelWallDistance = 8.0f;

// Builds the level of the current scene. Runs after the level is loaded, its
// bounds set and the player made. Every failure ends the program.
void buildLevel(Registry& registry, double now);

// The two walls at the level's sides, 1 pixel wide and as high as the level.
void createLevelWalls(Registry& registry);
// A static, colliding wall body in the group "ground", marked `Ground`.
Entity createLevelWall(Registry& registry, Vector2 centre, Vector2 size);

// Sets every baked layer texture aside as a spare for the next level's
// layers of its size (the next build unloads those it does not take, and
// shutdown the rest), empties both lists and releases the level's tile data.
// Safe to call again: a second call does nothing. The layer entities are
// destroyed with the other entities before this runs.
void unloadLevelTextures(Registry& registry);

} // namespace zvz
