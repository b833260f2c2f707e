#include "physics/contact-pass.hpp"

#include "actor/service-hooks.hpp"
#include "entity-world/registry.hpp"
#include "physics/collisions.hpp"
#include "physics/ground-flags.hpp"
#include "physics/markers.hpp"
#include "physics/on-collision.hpp"
#include "physics/physics-world.hpp"

#include <optional>
#include <utility>

namespace zvz {
namespace {

constexpr float landingSoundSpeed = 150.0f;
constexpr float anchorBandAbove = 48.0f;
constexpr float anchorBandBelow = 32.0f;

struct Grounding {
    Entity body;
    Vector2 velocityBefore;
};

// Where the bodies of a contact are in the `RigidBody` storage.
struct ContactBodies {
    size_t a = SparseSet::absent;
    size_t b = SparseSet::absent; // absent for a level contact
};

// Which body, if any, this contact has resting on something: on a tile below
// it, or on a static body below it. Two dynamic bodies ground nobody.
std::optional<Grounding> groundingOf(const Contact& contact, TypedStorage<RigidBody>& bodies,
                                     const ContactBodies& at) {
    if (contact.isLevel()) {
        if (contact.normal.y == 1.0f) {
            return Grounding{contact.body(), contact.velocityBefore()};
        }
        return std::nullopt;
    }
    const bool aStatic = bodies.valueAt(at.a).definition.isStatic;
    const bool bStatic = bodies.valueAt(at.b).definition.isStatic;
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
    const GroundFlagsAccess& access = registry.context<GroundFlagsAccess>();
    GroundFlags* flags = access.of(registry, grounding.body);
    if (!flags) {
        return;
    }
    flags->onGround = true;
    if (!flags->wasOnGround) {
        if (grounding.velocityBefore.y > landingSoundSpeed && registry.hasContext<AssetHooks>()) {
            registry.context<AssetHooks>().playSound(registry, "Land.wav");
        }
        flags = access.of(registry, grounding.body);
        flags->doubleJumpUsed = false;
        flags->landed = true;
        if (world.playerLanded) {
            world.playerLanded(registry);
        }
    }
    access.of(registry, grounding.body)->wasOnGround = true;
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
void callCollisionCallbacks(Registry& registry, TypedStorage<OnCollision>& handlers, const Contact& contact,
                            double clock) {
    // Most contacts are between bodies without a callback: two membership
    // tests settle them before any call is put together, and none at all
    // when nobody has one.
    const SparseSet& holders = handlers.set();
    if (holders.size() == 0) {
        return;
    }
    if (!holders.contains(contact.bodyA) && (contact.isLevel() || !holders.contains(contact.bodyB))) {
        return;
    }
    const std::optional<Entity> otherOfA = contact.isLevel() ? std::optional<Entity>() : contact.bodyB;
    std::optional<CallbackCall> first = callbackOf(handlers, contact.bodyA, otherOfA);
    std::optional<CallbackCall> second;
    if (!contact.isLevel()) {
        second = callbackOf(handlers, contact.bodyB, contact.bodyA);
    }
    if (first && second && second->position < first->position) {
        std::swap(first, second);
    }
    for (const std::optional<CallbackCall>* call : {&first, &second}) {
        if (*call && (*call)->handler.callback) {
            (*call)->handler.callback(registry, (*call)->owner, (*call)->other, contact,
                                      (*call)->handler.data, clock);
        }
    }
}

// A callback earlier in the pass may have destroyed an entity or taken its
// body; the contacts that name it are then left out (none when either body
// is absent).
std::optional<ContactBodies> bodiesStillThere(Registry& registry, TypedStorage<RigidBody>& bodies,
                                              const Contact& contact) {
    const auto positionOf = [&](Entity entity) {
        return registry.valid(entity) ? bodies.set().find(entity, SparseSet::absent) : SparseSet::absent;
    };
    ContactBodies at;
    at.a = positionOf(contact.bodyA);
    if (at.a == SparseSet::absent) {
        return std::nullopt;
    }
    if (!contact.isLevel()) {
        at.b = positionOf(contact.bodyB);
        if (at.b == SparseSet::absent) {
            return std::nullopt;
        }
    }
    return at;
}

} // namespace

void passContactsOn(Registry& registry, PhysicsWorld& world, double clock) {
    // Storages never move, so callbacks that add or remove components leave these good.
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    TypedStorage<Collisions>& lists = registry.storageFor<Collisions>();
    TypedStorage<OnCollision>& handlers = registry.storageFor<OnCollision>();
    for (size_t i = 0; i < world.contacts.size(); ++i) {
        const Contact contact = world.contacts[i];
        const std::optional<ContactBodies> at = bodiesStillThere(registry, bodies, contact);
        if (!at) {
            continue;
        }
        if (const std::optional<Grounding> grounding = groundingOf(contact, bodies, *at)) {
            ground(registry, world, *grounding);
        }
        // Only entities with a contact list are given the contact.
        if (lists.set().size() != 0) {
            recordCollision(registry, lists, contact);
        }
        callCollisionCallbacks(registry, handlers, contact, clock);
    }
}

float cameraAnchorAfterLanding(float anchor, float landingAnchor) {
    if (landingAnchor < anchor - anchorBandAbove || landingAnchor > anchor + anchorBandBelow) {
        return landingAnchor;
    }
    return anchor;
}

} // namespace zvz
