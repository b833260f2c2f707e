// The entity contact lists: an entity that wants to know what its body
// touched in the last physics step carries `Collisions`. The step's contact
// pass appends a copy of every contact the entity took part in; state
// functions read them through `filteredContacts` and `maxImpactSpeed`; the
// world step empties every list near its end, after the camera.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/iterator.hpp"
#include "physics/contact.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>
#include <vector>

namespace zvz {

class Registry;
template <class T> class TypedStorage;

struct Collisions {
    static constexpr std::string_view typeName = "collisions.Collisions";

    // Unchanged copies of the step's contacts; a pair contact is stored alike
    // in both entities' lists, so the reader may be bodyA or bodyB.
    std::vector<Contact> contacts;
};

// Appends `contact` to the list of each live entity of it that has `Collisions`.
void recordCollision(Registry& registry, const Contact& contact);
// The same with the storage of the lists already found, for a pass over many contacts.
void recordCollision(Registry& registry, TypedStorage<Collisions>& lists, const Contact& contact);

// Empties every list and releases its memory; the components stay.
void clearCollisions(Registry& registry);

// True for a tile contact; for a pair, whether the two bodies' groups collide.
bool contactGroupsCollide(Registry& registry, const Contact& contact);

// The contacts in the context entity's list whose groups collide, in list
// order, leaving out those with a body whose entity has been destroyed since.
// The iterator walks the list as it is now and must not outlive it. A stale
// handle, or an entity without `Collisions`, is fatal.
Iterator<Contact> filteredContacts(const StateMachineContext& context);

// How hard a contact struck: for a tile, the body's speed into it along the
// normal (negative when it moved away); for a pair, the relative speed along
// the normal.
float impactSpeed(const Contact& contact);

// The largest impact speed among `filteredContacts`, 0 when there is none.
float maxImpactSpeed(const StateMachineContext& context);

} // namespace zvz
