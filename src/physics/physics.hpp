// The physics module owns the physics world and its body lanes, rigid bodies
// and their shapes, the collision groups, the quadtree broad phase, the
// spatial index with the solid-tile grid, contact generation (on oneTBB's
// pool from 30 bodies on), the physics step with its marker components and
// collision callbacks, and the entity contact lists. It may use platform,
// entity-world, state-machine and actor (whose BodyHooks it registers and
// whose AssetHooks play the landing sound), and raylib's value types only. The
// player's ground flags are a record of this module (ground-flags.hpp) that
// the player's record holds and the player module gives access to.
#pragma once

#include "physics/body-hooks.hpp"
#include "physics/body-lanes.hpp"
#include "physics/bounds.hpp"
#include "physics/candidate-search.hpp"
#include "physics/collision-groups.hpp"
#include "physics/collisions.hpp"
#include "physics/contact.hpp"
#include "physics/ground-flags.hpp"
#include "physics/markers.hpp"
#include "physics/narrow-phase.hpp"
#include "physics/on-collision.hpp"
#include "physics/physics-world.hpp"
#include "physics/quadtree.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "physics/tile-grid.hpp"
