// The physics world: the context record that holds the state of every rigid
// body. A body is an entity with a `RigidBody` component; the quantities that
// change every step live in the world's ten body lanes, addressed by entity
// index, and the component points at its own slots. Anything kept across
// steps refers to a body by its entity handle, never by a component
// reference or a lane pointer: both change when bodies are added or removed.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/body-lanes.hpp"
#include "physics/bounds.hpp"
#include "physics/collision-groups.hpp"
#include "physics/rigid-body.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

class Registry;
struct SpatialIndex;

// Pixels per second squared; y grows downward.
inline constexpr Vector2 gravityAcceleration{0.0f, 313.92f};
inline constexpr float pixelsPerTile = 16.0f;

struct PhysicsWorld {
    static constexpr std::string_view typeName = "physics-world.PhysicsWorld";

    // The step's contact array joins here with the physics step.
    Vector2 gravity{};
    Registry* registry = nullptr;
    BodyLanes lanes;
    SpatialIndex* spatialIndex = nullptr; // a context record, which never moves
    Bounds levelBounds;                   // the level rectangle, centred on the origin
    bool levelBoundsValid = false;
    CollisionGroups collisionGroups;

    // Registers the `SpatialIndex` and the `PhysicsWorld` context records,
    // the latter with its twelve collision groups and seventeen pairs and its
    // level bounds from `levelSize` (zero at start-up), then the BodyHooks
    // that entity destruction and dying use. Once per run.
    static void create(Registry& registry, Vector2 levelSize);

    // -levelSize / 2 to +levelSize / 2.
    void setLevelBounds(Vector2 levelSize);

    // Gives `entity` a body at `position`: its lane slots written (gravity
    // scale 0 for a static body, else 1; position; everything else 0), its
    // bounds computed at scale 1, then the component added (construction
    // listeners run) and its scale set; a static body's density becomes
    // +infinity in the stored copy. When a lane moves, every existing body is
    // re-pointed and "RIGID BODY POINTERS INVALIDATED" is logged once. The
    // reference is good until the next addition or removal of any body. A
    // stale handle, or an entity that has a body already, is fatal.
    RigidBody& addBody(Entity entity, Vector2 position, float scale, const BodyDef& definition);

    // Takes `entity` out of every collision group, drops its links and removes
    // its `RigidBody`; a stale handle is fatal after the group removals. Its
    // lane slots keep their values until the next body at that index.
    void removeEntity(Entity entity);

    // The lanes and groups keep their invariants, and every body points at
    // the lane slots of its own index and names its own entity.
    bool validate() const;
};

// An invisible static wall, `sizeInTiles` x 16 pixels, centred on `position`,
// that only members of "monsters" collide with.
void spawnMonsterWall(Registry& registry, Vector2 position, Vector2 sizeInTiles);

} // namespace zvz
