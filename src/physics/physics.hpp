// The physics module owns the physics world and its body lanes, rigid bodies
// and their shapes, the collision groups, the quadtree broad phase and the
// spatial index with the solid-tile grid. It may use platform, entity-world
// and state-machine (whose BodyHooks it registers), and raylib's value types
// only.
#pragma once

#include "physics/body-hooks.hpp"
#include "physics/body-lanes.hpp"
#include "physics/bounds.hpp"
#include "physics/collision-groups.hpp"
#include "physics/physics-world.hpp"
#include "physics/quadtree.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "physics/tile-grid.hpp"
