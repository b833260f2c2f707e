// One physics step, in this order: the marker forces (gravity taken back,
// drag), gravity, eight substeps that each move every body, find the contacts
// and resolve them, the tree rebuilt for the rest of the world step, then the
// contact pass: `OnGround`, the player's ground flags and landing, the entity
// contact lists and the collision callbacks.
#include "entity-world/registry.hpp"
#include "physics/contact-pass.hpp"
#include "physics/contact-resolution.hpp"
#include "physics/ground-flags.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "physics/vector2.hpp"
#include "platform/log.hpp"

#include <algorithm>
#include <span>

namespace zvz {
namespace {

constexpr int substeps = 8;
constexpr float stopSpeedSquared = 300.0f;
constexpr float flyingDrag = 2.0f;
constexpr float horizontalDrag = 10.0f;

// A body is given gravityScale x g, so exactly that is taken back; a
// static body (scale 0) with `NoGravity` therefore stays where it is.
void compensateGravity(Registry& registry, PhysicsWorld& world) {
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    const LaneList& scales = world.lanes[Lane::gravityScale];
    for (const Entity entity : registry.storageFor<NoGravity>().set().dense()) {
        if (!bodies.set().contains(entity)) {
            continue;
        }
        RigidBody& body = bodies.valueOf(entity);
        const float scale = *scales.slot(entity.index());
        *body.accelerationX -= scale * world.gravity.x;
        *body.accelerationY -= scale * world.gravity.y;
    }
}

// Drag is written as a force divided by the mass, as every other force is.
void applyDrag(Registry& registry) {
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    const SparseSet& onGround = registry.storageFor<OnGround>().set();
    const SparseSet& flying = registry.storageFor<Flying>().set();
    const SparseSet& noFriction = registry.storageFor<NoFriction>().set();
    const SparseSet& noAirDrag = registry.storageFor<NoAirDrag>().set();
    const std::span<const Entity> dense = bodies.set().dense();
    for (size_t position = 0; position < dense.size(); ++position) {
        const Entity entity = dense[position];
        RigidBody& body = bodies.valueAt(position);
        const bool isStatic = body.definition.isStatic;
        const float mass = massOf(body.definition);
        const Vector2 a{*body.accelerationX, *body.accelerationY};
        const Vector2 v = body.velocity();
        const bool accelerating = dot(a, a) > 0.0f;
        const bool slow = dot(v, v) < stopSpeedSquared;

        if (flying.contains(entity)) {
            if (noAirDrag.contains(entity) || (!accelerating && slow) || isStatic) {
                continue;
            }
            *body.accelerationX -= (flyingDrag * mass * v.x) / mass;
            *body.accelerationY -= (flyingDrag * mass * v.y) / mass;
            continue;
        }
        const bool grounded = onGround.contains(entity);
        if ((grounded && (noFriction.contains(entity) || isStatic)) ||
            (!grounded && noAirDrag.contains(entity))) {
            continue;
        }
        if (!accelerating && slow) {
            *body.velocityX = 0.0f; // a stop, for static bodies too
        } else if (!isStatic) {
            *body.accelerationX += (-horizontalDrag * mass * v.x) / mass;
        }
    }
}

// The whole-block passes run over every slot of the blocks that hold bodies
// (`StepBodies::take` counts them), bodies or not: the loops have no branch
// and the compiler turns them into vector arithmetic. Blocks past the highest
// body index are left alone: the lanes grow for the highest index ever used,
// and a body added there later gets all its slots written anew.
void addGravity(BodyLanes& lanes, size_t blocks, Vector2 gravity) {
    const LaneBlock* scales = lanes[Lane::gravityScale].blocks();
    LaneBlock* ax = lanes[Lane::accelerationX].blocks();
    LaneBlock* ay = lanes[Lane::accelerationY].blocks();
    for (size_t b = 0; b < blocks; ++b) {
        for (size_t i = 0; i < laneBlockValues; ++i) {
            ax[b].values[i] += scales[b].values[i] * gravity.x;
            ay[b].values[i] += scales[b].values[i] * gravity.y;
        }
    }
}

void integrate(BodyLanes& lanes, size_t blocks, float h) {
    LaneBlock* px = lanes[Lane::positionX].blocks();
    LaneBlock* py = lanes[Lane::positionY].blocks();
    LaneBlock* vx = lanes[Lane::velocityX].blocks();
    LaneBlock* vy = lanes[Lane::velocityY].blocks();
    const LaneBlock* ax = lanes[Lane::accelerationX].blocks();
    const LaneBlock* ay = lanes[Lane::accelerationY].blocks();
    LaneBlock* rotation = lanes[Lane::rotation].blocks();
    LaneBlock* spin = lanes[Lane::angularVelocity].blocks();
    const LaneBlock* spinUp = lanes[Lane::angularAcceleration].blocks();
    for (size_t b = 0; b < blocks; ++b) {
        for (size_t i = 0; i < laneBlockValues; ++i) {
            vx[b].values[i] += ax[b].values[i] * h;
            vy[b].values[i] += ay[b].values[i] * h;
            px[b].values[i] += vx[b].values[i] * h;
            py[b].values[i] += vy[b].values[i] * h;
            spin[b].values[i] += spinUp[b].values[i] * h;
            rotation[b].values[i] += spin[b].values[i] * h;
        }
    }
}

void clearAccelerations(BodyLanes& lanes, size_t blocks) {
    for (const Lane lane : {Lane::accelerationX, Lane::accelerationY}) {
        LaneBlock* list = lanes[lane].blocks();
        for (size_t b = 0; b < blocks; ++b) {
            std::fill(std::begin(list[b].values), std::end(list[b].values), 0.0f);
        }
    }
}

void checkEqualLanes(const BodyLanes& lanes) {
    for (const LaneList& lane : lanes.lanes) {
        if (lane.length() != lanes.lanes.front().length()) {
            panic("body lanes of unequal length");
        }
    }
}

void removeAllOnGround(Registry& registry) {
    TypedStorage<OnGround>& grounded = registry.storageFor<OnGround>();
    while (grounded.set().size() != 0) {
        grounded.removeIfPresent(grounded.set().dense().back());
    }
}

} // namespace

void PhysicsWorld::step(Registry& registry, Entity player, double clock, float dt) {
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    SpatialIndex& index = registry.context<SpatialIndex>();
    const GroundFlagsAccess& groundFlags = registry.context<GroundFlagsAccess>();
    if (!registry.valid(player) || !groundFlags.of(registry, player)) {
        panicUnreachable();
    }
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    checkEqualLanes(world.lanes);

    compensateGravity(registry, world);
    applyDrag(registry);
    world.contacts.clear();
    world.substepFirstContact = 0;
    world.droppedContacts = 0;
    // Every body's accelerations are remembered before gravity is added.
    const size_t blocks = world.stepBodies_.take(bodies, world.lanes, index.activeIds);
    addGravity(world.lanes, blocks, world.gravity);

    // No callback runs before the contact pass, so no group changes during the substeps.
    world.collisionMasks_.take(world.collisionGroups, bodies.set().dense());
    const float h = dt * 0.125f;
    index.substepLength = h;
    bool itemsAreBodies = false;
    for (int s = 0; s < substeps; ++s) {
        integrate(world.lanes, blocks, h);
        world.findSubstepContacts(s, s == substeps - 1, itemsAreBodies);
        if (s == 0) {
            // The first substep's rebuild made the bodies the tree's items in
            // dense order, which they stay until the step ends.
            const Quadtree& tree = index.tree;
            itemsAreBodies = tree.ids.size() == bodies.set().size() &&
                             tree.idsArePrefixOf(bodies.set().dense()) &&
                             index.candidatePairs.itemCount() == tree.ids.size();
        }
        resolveSubstepContacts(world, world.lanes, world.stepBodies_.traitsByIndex(), world.collisionMasks_);
        world.substepFirstContact = world.contacts.size();
    }
    clearAccelerations(world.lanes, blocks);
    if (world.droppedContacts != 0) {
        logWarning("More than {} contacts in one physics step: {} dropped", maxContactsPerStep,
                   world.droppedContacts);
    }

    // The queries of the rest of the world step see the bounds of the last
    // substep, before its corrections.
    index.rebuildTree(index.tree.nodes[0].rect);

    {
        GroundFlags& flags = *groundFlags.of(registry, player);
        flags.onGround = false;
        flags.landed = false;
    }
    removeAllOnGround(registry);
    passContactsOn(registry, world, clock);
    world.contacts.clear();

    // A callback may have destroyed the player meanwhile.
    if (GroundFlags* after = registry.valid(player) ? groundFlags.of(registry, player) : nullptr) {
        GroundFlags& flags = *after;
        flags.leftGround = !flags.onGround && flags.wasOnGround;
        flags.wasOnGround = flags.onGround;
    }
}

} // namespace zvz
