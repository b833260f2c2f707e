// The scene module: scene files with their entity kinds, payloads and typed
// property records, tilemap level files, the solid-tile grid and ladders of
// a level, and the building of a level and its scene entities into the live
// world. It may use the platform, entity-world, state-machine, actor,
// assets, physics, player, combat, devices, monsters and dialogues modules and
// raylib.
#pragma once

#include "scene/camera-settings.hpp"
#include "scene/entity-properties.hpp"
#include "scene/entity-type-data.hpp"
#include "scene/entity-type.hpp"
#include "scene/exit.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-build.hpp"
#include "scene/level-file.hpp"
#include "scene/npc-creation.hpp"
#include "scene/scene-file.hpp"
#include "scene/solid-tiles.hpp"
