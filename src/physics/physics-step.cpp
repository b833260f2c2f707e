// One physics step, in this order: the marker forces (gravity taken back,
// drag), gravity, eight substeps that each move every body, find the contacts
// and resolve them, the tree rebuilt for the rest of the world step, then the
// contact pass: `OnGround`, the player's ground flags and landing, the entity
// contact lists and the collision callbacks.
#include "entity-world/registry.hpp"
#include "physics/collisions.hpp"
#include "physics/markers.hpp"
#include "physics/on-collision.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/log.hpp"
#include "player/player-component.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zvz {
namespace {

constexpr int substeps = 8;
constexpr float stopSpeedSquared = 300.0f;
constexpr float flyingDrag = 2.0f;
constexpr float horizontalDrag = 10.0f;
constexpr float landingSoundSpeed = 150.0f;
constexpr float anchorBandAbove = 48.0f;
constexpr float anchorBandBelow = 32.0f;

float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// D14: a body is given gravityScale x g, so exactly that is taken back; a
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
    for (const Entity entity : bodies.set().dense()) {
        RigidBody& body = bodies.valueOf(entity);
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
        if ((grounded && (noFriction.contains(entity) || isStatic)) || (!grounded && noAirDrag.contains(entity))) {
            continue;
        }
        if (!accelerating && slow) {
            *body.velocityX = 0.0f; // a stop, for static bodies too
        } else if (!isStatic) {
            *body.accelerationX += (-horizontalDrag * mass * v.x) / mass;
        }
    }
}

void rememberAccelerations(TypedStorage<RigidBody>& bodies) {
    for (const Entity entity : bodies.set().dense()) {
        RigidBody& body = bodies.valueOf(entity);
        body.lastAcceleration = {*body.accelerationX, *body.accelerationY};
    }
}

// The whole-block passes run over every slot, bodies or not: the loops have
// no branch and the compiler turns them into vector arithmetic.
void addGravity(BodyLanes& lanes, Vector2 gravity) {
    const size_t blocks = lanes[Lane::gravityScale].length();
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

void integrate(BodyLanes& lanes, float h) {
    const size_t blocks = lanes[Lane::positionX].length();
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

void clearAccelerations(BodyLanes& lanes) {
    for (const Lane lane : {Lane::accelerationX, Lane::accelerationY}) {
        LaneBlock* blocks = lanes[lane].blocks();
        for (size_t b = 0; b < lanes[lane].length(); ++b) {
            std::fill(std::begin(blocks[b].values), std::end(blocks[b].values), 0.0f);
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

void refillActiveIds(SpatialIndex& index, TypedStorage<RigidBody>& bodies) {
    index.activeIds.clear();
    for (const Entity entity : bodies.set().dense()) {
        const BodyDef& definition = bodies.valueOf(entity).definition;
        if (definition.collides && !definition.isStatic) {
            index.activeIds.push_back(entity);
        }
    }
}

void refreshBounds(TypedStorage<RigidBody>& bodies) {
    for (const Entity entity : bodies.set().dense()) {
        bodies.valueOf(entity).updateBounds();
    }
}

// Against a tile: the whole normal component of the velocity goes, whatever
// its sign (no bounce, no separation test), and the body is pushed out.
void resolveLevel(Contact& contact, RigidBody& body) {
    if (body.definition.isStatic) {
        return;
    }
    const Vector2 n = contact.normal;
    const Vector2 v = body.velocity();
    contact.velocityABefore = v;
    const float mass = massOf(body.definition);
    const float normalSpeed = (dot(n, v) * mass) / mass;
    *body.velocityX = v.x - normalSpeed * n.x;
    *body.velocityY = v.y - normalSpeed * n.y;
    *body.positionX -= contact.depth * n.x;
    *body.positionY -= contact.depth * n.y;
}

// Two bodies: an impulse along the normal with the smaller restitution, and
// the overlap undone by the movable side (half each when both move).
void resolvePair(Contact& contact, RigidBody& a, RigidBody& b) {
    const Vector2 n = contact.normal;
    const Vector2 va = a.velocity();
    const Vector2 vb = b.velocity();
    contact.velocityABefore = va;
    contact.velocityBBefore = vb;
    const float restitution = std::min(a.definition.restitution, b.definition.restitution);
    const float massA = massOf(a.definition);
    const float massB = massOf(b.definition);
    float reduced = 0.0f;
    if (std::isinf(massA)) {
        reduced = massB;
    } else if (std::isinf(massB)) {
        reduced = massA;
    } else {
        reduced = massA * massB / (massA + massB);
    }
    const float impulse = -(1.0f + restitution) * dot({vb.x - va.x, vb.y - va.y}, n) * reduced;
    if (!a.definition.isStatic) {
        *a.velocityX -= (impulse / massA) * n.x;
        *a.velocityY -= (impulse / massA) * n.y;
    }
    if (!b.definition.isStatic) {
        *b.velocityX += (impulse / massB) * n.x;
        *b.velocityY += (impulse / massB) * n.y;
    }
    if (a.definition.isStatic) {
        *b.positionX += contact.depth * n.x;
        *b.positionY += contact.depth * n.y;
    } else if (b.definition.isStatic) {
        *a.positionX -= contact.depth * n.x;
        *a.positionY -= contact.depth * n.y;
    } else {
        const float half = contact.depth / 2.0f;
        *a.positionX -= half * n.x;
        *a.positionY -= half * n.y;
        *b.positionX += half * n.x;
        *b.positionY += half * n.y;
    }
}

// In contact order, so later contacts see what earlier ones corrected.
void resolveContacts(PhysicsWorld& world, TypedStorage<RigidBody>& bodies) {
    for (size_t i = world.substepFirstContact; i < world.contacts.size(); ++i) {
        Contact& contact = world.contacts[i];
        if (contact.isLevel()) {
            resolveLevel(contact, bodies.valueOf(contact.body()));
        } else if (world.collisionGroups.canCollide(contact.bodyA, contact.bodyB)) {
            resolvePair(contact, bodies.valueOf(contact.bodyA), bodies.valueOf(contact.bodyB));
        }
    }
}

void removeAllOnGround(Registry& registry) {
    TypedStorage<OnGround>& grounded = registry.storageFor<OnGround>();
    while (grounded.set().size() != 0) {
        grounded.removeIfPresent(grounded.set().dense().back());
    }
}

struct Grounding {
    Entity body;
    Vector2 velocityBefore;
};

// Which body, if any, this contact has resting on something: on a tile below
// it, or on a static body below it. Two dynamic bodies ground nobody.
std::optional<Grounding> groundingOf(const Contact& contact, TypedStorage<RigidBody>& bodies) {
    if (contact.isLevel()) {
        if (contact.normal.y == 1.0f) {
            return Grounding{contact.body(), contact.velocityBefore()};
        }
        return std::nullopt;
    }
    const bool aStatic = bodies.valueOf(contact.bodyA).definition.isStatic;
    const bool bStatic = bodies.valueOf(contact.bodyB).definition.isStatic;
    if (aStatic) {
        if (contact.normal.y == -1.0f) {
            return Grounding{contact.bodyB, contact.velocityBBefore};
        }
    } else if (bStatic && contact.normal.y == 1.0f) {
        return Grounding{contact.bodyA, contact.velocityABefore};
    }
    return std::nullopt;
}

// The landing is handled once per step, at the first contact that grounds the player.
void ground(Registry& registry, PhysicsWorld& world, const Grounding& grounding) {
    registry.put(grounding.body, OnGround{});
    if (!registry.has<PlayerComponent>(grounding.body)) {
        return;
    }
    registry.get<PlayerComponent>(grounding.body).onGround = true;
    if (!registry.get<PlayerComponent>(grounding.body).wasOnGround) {
        if (grounding.velocityBefore.y > landingSoundSpeed && world.hooks.playSound) {
            world.hooks.playSound(registry, "Land.wav");
        }
        PlayerComponent& player = registry.get<PlayerComponent>(grounding.body);
        player.doubleJumpUsed = false;
        player.landed = true;
        if (world.hooks.playerLanded) {
            world.hooks.playerLanded(registry);
        }
    }
    registry.get<PlayerComponent>(grounding.body).wasOnGround = true;
}

// The callback of the entity holding `body`'s index in the `OnCollision`
// storage, with that entity and its place in the storage.
struct CallbackCall {
    Entity owner;
    size_t position;
    OnCollision handler;
    std::optional<Entity> other;
};

std::optional<CallbackCall> callbackOf(TypedStorage<OnCollision>& handlers, Entity body,
                                       std::optional<Entity> other) {
    if (!handlers.set().contains(body)) {
        return std::nullopt;
    }
    const size_t position = handlers.set().index(body);
    const Entity owner = handlers.set().dense()[position];
    return CallbackCall{owner, position, handlers.valueOf(owner), other};
}

// Every callback whose entity index is that of a body of the contact, in the
// storage's order; all of them are taken before the first one runs.
void callCollisionCallbacks(Registry& registry, const Contact& contact, double clock) {
    TypedStorage<OnCollision>& handlers = registry.storageFor<OnCollision>();
    const std::optional<Entity> otherOfA = contact.isLevel() ? std::optional<Entity>() : contact.bodyB;
    std::optional<CallbackCall> first = callbackOf(handlers, contact.bodyA, otherOfA);
    std::optional<CallbackCall> second;
    if (!contact.isLevel()) {
        second = callbackOf(handlers, contact.bodyB, contact.bodyA);
    }
    if (first && second && second->position < first->position) {
        std::swap(first, second);
    }
    for (const std::optional<CallbackCall>& call : {first, second}) {
        if (call && call->handler.callback) {
            call->handler.callback(registry, call->owner, call->other, contact, call->handler.data, clock);
        }
    }
}

// A callback earlier in the pass may have destroyed an entity or taken its
// body; the contacts that name it are then left out.
bool bodiesStillThere(Registry& registry, TypedStorage<RigidBody>& bodies, const Contact& contact) {
    const auto present = [&](Entity entity) { return registry.valid(entity) && bodies.set().contains(entity); };
    return present(contact.bodyA) && (contact.isLevel() || present(contact.bodyB));
}

void contactPass(Registry& registry, PhysicsWorld& world, double clock) {
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    for (size_t i = 0; i < world.contacts.size(); ++i) {
        const Contact contact = world.contacts[i];
        if (!bodiesStillThere(registry, bodies, contact)) {
            continue;
        }
        if (const std::optional<Grounding> grounding = groundingOf(contact, bodies)) {
            ground(registry, world, *grounding);
        }
        recordCollision(registry, contact);
        callCollisionCallbacks(registry, contact, clock);
    }
}

} // namespace

float cameraAnchorAfterLanding(float anchor, float landingAnchor) {
    if (landingAnchor < anchor - anchorBandAbove || landingAnchor > anchor + anchorBandBelow) {
        return landingAnchor;
    }
    return anchor;
}

void PhysicsWorld::step(Registry& registry, Entity player, double clock, float dt) {
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    SpatialIndex& index = registry.context<SpatialIndex>();
    static_cast<void>(registry.get<PlayerComponent>(player));
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    checkEqualLanes(world.lanes);

    compensateGravity(registry, world);
    applyDrag(registry);
    world.contacts.clear();
    world.substepFirstContact = 0;
    world.droppedContacts = 0;
    rememberAccelerations(bodies);
    addGravity(world.lanes, world.gravity);
    refillActiveIds(index, bodies);

    const float h = dt * 0.125f;
    for (int s = 0; s < substeps; ++s) {
        integrate(world.lanes, h);
        refreshBounds(bodies);
        world.findContacts(s);
        resolveContacts(world, bodies);
        world.substepFirstContact = world.contacts.size();
    }
    clearAccelerations(world.lanes);
    if (world.droppedContacts != 0) {
        logWarning("More than {} contacts in one physics step: {} dropped", maxContactsPerStep,
                   world.droppedContacts);
    }

    // The queries of the rest of the world step see the bounds of the last
    // substep, before its corrections.
    index.rebuildTree(index.tree.nodes[0].rect);

    {
        PlayerComponent& flags = registry.get<PlayerComponent>(player);
        flags.onGround = false;
        flags.landed = false;
    }
    removeAllOnGround(registry);
    contactPass(registry, world, clock);
    world.contacts.clear();

    // A callback may have destroyed the player meanwhile.
    if (registry.valid(player) && registry.has<PlayerComponent>(player)) {
        PlayerComponent& flags = registry.get<PlayerComponent>(player);
        flags.leftGround = !flags.onGround && flags.wasOnGround;
        flags.wasOnGround = flags.onGround;
    }
}

} // namespace zvz
