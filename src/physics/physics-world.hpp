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
#include "physics/contact.hpp"
#include "physics/rigid-body.hpp"
#include "physics/step-bodies.hpp"
#include "physics/tile-grid.hpp"

#include <raylib.h>
#include <span>
#include <string_view>
#include <vector>

namespace zvz {

class Registry;
struct QuadtreeUpdate;
struct SpatialIndex;

// Pixels per second squared; y grows downward.
inline constexpr Vector2 gravityAcceleration{0.0f, 313.92f};
inline constexpr float pixelsPerTile = 16.0f;

// The camera's vertical anchor after a landing, given the anchor the landing
// position asks for: that one when it lies more than 48 pixels above or 32
// below the current anchor, else the current one.
float cameraAnchorAfterLanding(float anchor, float landingAnchor);

struct PhysicsWorld {
    static constexpr std::string_view typeName = "physics-world.PhysicsWorld";

    // The contacts of the current step, all substeps together, at most
    // `maxContactsPerStep`; emptied after the step has handed them on.
    std::vector<Contact> contacts;
    size_t substepFirstContact = 0; // the first contact of the current substep
    size_t droppedContacts = 0;     // contacts of this step beyond the limit
    Vector2 gravity{};
    Registry* registry = nullptr;
    BodyLanes lanes;
    SpatialIndex* spatialIndex = nullptr; // a context record, which never moves
    Bounds levelBounds;                   // the level rectangle, centred on the origin
    bool levelBoundsValid = false;
    CollisionGroups collisionGroups;
    // Called when the player has just landed, for the camera (a module
    // above this one) to take its new vertical anchor with
    // `cameraAnchorAfterLanding`; unset, the camera stays. The landing sound
    // goes through the `AssetHooks` record: without one nothing is played.
    void (*playerLanded)(Registry&) = nullptr;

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

    // Advances every body by `dt` seconds (0.01, or 0 for the step at
    // start-up): marker forces and gravity, eight substeps of movement with
    // contact generation and resolution, the tree rebuilt for the queries of
    // the rest of the world step, `OnGround` and the player's ground flags,
    // then every contact to the entity contact lists and the `OnCollision`
    // callbacks. `player` must be live and keep ground flags (through the
    // `GroundFlagsAccess` record), and the context records must be
    // registered (fatal otherwise).
    static void step(Registry& registry, Entity player, double clock, float dt);

    // Appends the contacts of substep `substep` (0 to 7): the body contacts
    // first, then every active body's contacts with solid tiles.
    void findContacts(int substep);
    // Brings the tree up to date and appends the substep's body contacts.
    void findBodyContacts(const QuadtreeUpdate& how);
    // Appends every active body's contacts with solid tiles, by the tree
    // just brought up to date.
    void findTileContacts();
    // Keeps `contact` unless the step holds `maxContactsPerStep` already;
    // then it only counts it as dropped.
    void appendContact(const Contact& contact);
    // The same for each of `found`, in order.
    void appendContacts(std::span<const Contact> found);

    // The lanes and groups keep their invariants, and every body points at
    // the lane slots of its own index and names its own entity.
    bool validate() const;

  private:
    // The physics step's own way through a substep's contacts: the bounds
    // pass over the step's bodies, fused with the tree refresh, the reach
    // check and the tile test when `refreshInPass` (the substeps after the
    // first, while the tree's items are the bodies in dense order), else
    // followed by `findContacts`. The last substep leaves every body's
    // shape as `RigidBody::updateBounds` does.
    void findSubstepContacts(int substep, bool lastSubstep, bool refreshInPass);

    std::vector<TileHit> tileHitScratch_;
    StepBodies stepBodies_;
    std::vector<Contact> tileContacts_;
    // The groups of the step's bodies, taken before its substeps.
    CollisionMasks collisionMasks_;
};

// An invisible static wall, `sizeInTiles` x 16 pixels, centred on `position`,
// that only members of "monsters" collide with.
void spawnMonsterWall(Registry& registry, Vector2 position, Vector2 sizeInTiles);

} // namespace zvz
