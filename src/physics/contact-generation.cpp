#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <cstddef>

namespace zvz {

void PhysicsWorld::appendContact(const Contact& contact) {
    if (contacts.size() < maxContactsPerStep) {
        contacts.push_back(contact);
    } else {
        ++droppedContacts;
    }
}

void PhysicsWorld::appendContacts(std::span<const Contact> found) {
    // What `appendContact` does one by one: keep up to the limit, count the rest.
    const size_t room = maxContactsPerStep - std::min(contacts.size(), maxContactsPerStep);
    const size_t kept = std::min(room, found.size());
    contacts.insert(contacts.end(), found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept));
    droppedContacts += found.size() - kept;
}

void PhysicsWorld::findBodyContacts(const QuadtreeUpdate& how) {
    appendContacts(spatialIndex->update(how));
}

void PhysicsWorld::findContacts(int substep) {
    // The level bounds are taken as they are, valid or not: a step before the
    // first level simply has an empty root.
    findBodyContacts(substep == 0 ? QuadtreeUpdate::rebuildUnder(levelBounds) : QuadtreeUpdate::refresh());
    findTileContacts();
}

void PhysicsWorld::findTileContacts() {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    std::vector<TileHit>& hits = tileHitScratch_;
    // The active bodies are a part of the tree's items, in the same order;
    // those whose reach overlaps no solid tile have no tile contact to find.
    // The tree's items are the storage's dense order, so an active body found
    // as an item is also found at that dense position, a live member.
    const std::vector<Entity>& items = spatialIndex->tree.ids;
    const std::span<const Entity> dense = bodies.set().dense();
    size_t item = 0;
    for (const Entity entity : spatialIndex->activeIds) {
        while (item < items.size() && items[item] != entity) {
            ++item;
        }
        const bool atItem = item < items.size() && item < dense.size() && dense[item] == entity;
        if (!atItem && (!registry->valid(entity) || !bodies.set().contains(entity))) {
            panicUnreachable();
        }
        if (item < items.size() && !spatialIndex->mayTouchSolidTiles(item)) {
            continue;
        }
        const RigidBody& body = atItem ? bodies.valueAt(item) : bodies.valueOf(entity);
        hits.clear();
        spatialIndex->grid.appendContacts(body.bounds(), hits);
        for (const TileHit& hit : hits) {
            appendContact(Contact::level(entity, hit.normal, hit.depth));
        }
    }
}

void PhysicsWorld::findSubstepContacts(int substep, bool lastSubstep, bool refreshInPass) {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    tileContacts_.clear();
    if (!refreshInPass) {
        stepBodies_.updateBounds(bodies, lanes, lastSubstep);
        if (substep != 0) {
            findContacts(substep);
            return;
        }
        // The rebuild makes the step's bodies the tree's items in dense order.
        QuadtreeUpdate rebuild = QuadtreeUpdate::rebuildUnder(levelBounds);
        rebuild.exactTraits = stepBodies_.allExact() ? stepBodies_.traitsByIndex() : nullptr;
        findBodyContacts(rebuild);
        stepBodies_.findTileContacts(bodies, *spatialIndex, tileContacts_);
        appendContacts(tileContacts_);
        return;
    }
    const bool withinReach =
        stepBodies_.refreshSubstep(bodies, lanes, *spatialIndex, lastSubstep, tileContacts_);
    QuadtreeUpdate refreshed = QuadtreeUpdate::refreshedWith(withinReach);
    refreshed.exactTraits = stepBodies_.allExact() ? stepBodies_.traitsByIndex() : nullptr;
    findBodyContacts(refreshed);
    appendContacts(tileContacts_);
}

} // namespace zvz
