/*
 * Keeps the per-entity contact lists. `recordCollision` copies a contact into the `Collisions`
 * list of each of its bodies that is live and has one. `clearCollisions` swaps every list with an
 * empty vector. The readers walk a list through `yielded`, so only contacts whose bodies are still
 * valid and whose groups collide reach `impactSpeed` and `maxImpactSpeed`.
 */
#include "physics/collisions.hpp"

#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"
#include "physics/vector2.hpp"

#include <cmath>
#include <span>

namespace zvz {
namespace {

// A body that is invalid or carries no `Collisions` is skipped, so recording a contact for it does
// nothing.
void appendTo(Registry& registry, TypedStorage<Collisions>& lists, Entity entity, const Contact& contact) {
    if (registry.valid(entity) && lists.set().contains(entity)) {
        lists.valueOf(entity).contacts.push_back(contact);
    }
}

bool stillLive(Registry& registry, const Contact& contact) {
    // A level contact has no bodyB, so only bodyA needs to be valid for it.
    return registry.valid(contact.bodyA) && (contact.isLevel() || registry.valid(contact.bodyB));
}

bool yielded(Registry& registry, const Contact& contact) {
    // The `&&` short-circuits, so `canCollide` is never asked about a handle whose entity is gone.
    return stillLive(registry, contact) && contactGroupsCollide(registry, contact);
}

} // namespace

void recordCollision(Registry& registry, const Contact& contact) {
    recordCollision(registry, registry.storageFor<Collisions>(), contact);
}

void recordCollision(Registry& registry, TypedStorage<Collisions>& lists, const Contact& contact) {
    appendTo(registry, lists, contact.bodyA, contact);
    // For a level contact bodyB is the empty entity and must not be looked up.
    if (!contact.isLevel()) {
        appendTo(registry, lists, contact.bodyB, contact);
    }
}

void clearCollisions(Registry& registry) {
    TypedStorage<Collisions>& lists = registry.storageFor<Collisions>();
    for (const Entity entity : lists.set().dense()) {
        // Swapping with a temporary frees the capacity as well, which `clear` would keep.
        std::vector<Contact>().swap(lists.valueOf(entity).contacts);
    }
}

bool contactGroupsCollide(Registry& registry, const Contact& contact) {
    return contact.isLevel() ||
           registry.context<PhysicsWorld>().collisionGroups.canCollide(contact.bodyA, contact.bodyB);
}

Iterator<Contact> filteredContacts(const StateMachineContext& context) {
    const std::vector<Contact>& contacts = context.get<Collisions>().contacts;
    return filterIterator(sliceIterator(std::span<const Contact>(contacts)), *context.registry, &yielded);
}

float impactSpeed(const Contact& contact) {
    if (contact.isLevel()) {
        return dot(contact.normal, contact.velocityBefore());
    }
    // The pair case takes the absolute value: normal (1, 0), A moving (3, 0), B moving (-2, 0)
    // gives |3 - (-2)| = 5. The level case keeps its sign.
    return std::fabs(dot(contact.normal, contact.velocityABefore) -
                     dot(contact.normal, contact.velocityBBefore));
}

float maxImpactSpeed(const StateMachineContext& context) {
    Iterator<Contact> contacts = filteredContacts(context);
    std::optional<Contact> best = contacts.next();
    // An empty or fully filtered list yields 0.
    if (!best) {
        return 0.0f;
    }
    float bestSpeed = impactSpeed(*best);
    while (const std::optional<Contact> contact = contacts.next()) {
        const float speed = impactSpeed(*contact);
        // The strict comparison keeps the earliest contact on a tie.
        if (speed > bestSpeed) {
            bestSpeed = speed;
        }
    }
    return bestSpeed;
}

} // namespace zvz
