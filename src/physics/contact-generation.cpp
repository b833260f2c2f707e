#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"

namespace zvz {

void PhysicsWorld::appendContact(const Contact& contact) {
    if (contacts.size() < maxContactsPerStep) {
        contacts.push_back(contact);
    } else {
        ++droppedContacts;
    }
}

void PhysicsWorld::findBodyContacts(const QuadtreeUpdate& how) {
    for (const Contact& contact : spatialIndex->update(how)) {
        appendContact(contact);
    }
}

void PhysicsWorld::findContacts(int substep) {
    // The level bounds are taken as they are, valid or not: a step before the
    // first level simply has an empty root.
    findBodyContacts(substep == 0 ? QuadtreeUpdate::rebuildUnder(levelBounds) : QuadtreeUpdate::refresh());

    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    std::vector<TileHit>& hits = tileHitScratch_;
    // The active bodies are a part of the tree's items, in the same order;
    // those whose reach overlaps no solid tile have no tile contact to find.
    const std::vector<Entity>& items = spatialIndex->tree.ids;
    size_t item = 0;
    for (const Entity entity : spatialIndex->activeIds) {
        if (!registry->valid(entity) || !bodies.set().contains(entity)) {
            panicUnreachable();
        }
        while (item < items.size() && items[item] != entity) {
            ++item;
        }
        if (item < items.size() && !spatialIndex->mayTouchSolidTiles(item)) {
            continue;
        }
        hits.clear();
        spatialIndex->grid.appendContacts(bodies.valueOf(entity).bounds(), hits);
        for (const TileHit& hit : hits) {
            appendContact(Contact::level(entity, hit.normal, hit.depth));
        }
    }
}

} // namespace zvz
