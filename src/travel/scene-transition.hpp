// Leaving a scene: the player's state is carried across, the old scene is
// unloaded and the target scene entered at the chosen entrance.
#pragma once

#include "game/game.hpp"
#include "player/to-scene.hpp"
#include "scene/exit.hpp"

#include <raylib.h>
#include <string_view>
#include <variant>

namespace zvz {

// Where the player arrives relative to the target entrance when it leaves
// through an exit's trigger area [areaMin, areaMax] at `position`: its offset
// from the area's centre, mirrored horizontally for a side exit (walking out
// to the right arrives on the left) and vertically for a vertical one.
Vector2 exitArrivalOffset(Vector2 position, Vector2 areaMin, Vector2 areaMax, bool isVertical);

// Carries the player's state, unloads the current scene and enters the one
// at `scenePath` at `entrance` plus `offset`, moving at `velocity`.
// `scenePath` must not point into the scene being left.
void changeScene(Game& game, std::string_view scenePath, const EntranceSelector& entrance, Vector2 offset,
                 Vector2 velocity);

// A scene change about to run: through an exit the player walked into, or to
// the scene and entrance an activated exit names. Held by value: the exit
// entity it was copied from goes with the scene being left.
using SceneTransition = std::variant<Exit, ToScene>;

// Runs `transition`: an exit by its entrance key, arriving at the mirrored
// offset with the player's velocity; a scene id at its entrance, standing.
void startSceneTransition(Game& game, SceneTransition transition);

// Leaves through `exit`: the player arrives at the target entrance offset as
// it stood in the exit's area (see `exitArrivalOffset`), still moving as it
// moved.
void changeSceneViaExit(Game& game, const Exit& exit);

// Changes to the scene whose asset id is `sceneId`, at the entrance entity
// `entranceId`, standing still. An id the asset index lacks ends the program
// with status 1.
void changeSceneById(Game& game, const Uuid& sceneId, const Uuid& entranceId);

// Runs the scene change the player asked for, if any, or else leaves through
// the first exit, in the order the exits were made, whose area holds a
// player's body; true when a change ran, and then the rest of the step
// belongs to the new scene.
bool processSceneTransition(Game& game);

// "Could not find scene file name for id <id>"
void logSceneFileNotFound(const Uuid& sceneId);

} // namespace zvz
