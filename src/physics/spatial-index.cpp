#include "physics/spatial-index.hpp"

#include "entity-world/registry.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"

namespace zvz {

void SpatialIndex::rebuildTree(Bounds root) {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    const std::span<const Entity> ids = bodies.set().dense();
    boxScratch_.clear();
    for (const Entity entity : ids) {
        boxScratch_.push_back(bodies.valueOf(entity).bounds());
    }
    tree.rebuild(root, ids, boxScratch_);
}

void SpatialIndex::refreshTree() {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    boxScratch_.clear();
    for (const Entity entity : tree.ids) {
        if (!registry->valid(entity) || !bodies.set().contains(entity)) {
            panicUnreachable();
        }
        boxScratch_.push_back(bodies.valueOf(entity).bounds());
    }
    tree.refresh(boxScratch_);
}

const std::vector<Contact>& SpatialIndex::update(const QuadtreeUpdate& how) {
    bodyContacts.clear();
    if (how.mode == QuadtreeUpdate::Mode::rebuild) {
        rebuildTree(how.root);
    } else {
        refreshTree();
    }
    candidateSearch.run(tree);
    narrowPhase(*registry, tree, candidateSearch, repeatedPairs_, bodyContacts);
    return bodyContacts;
}

std::vector<QueryHit> SpatialIndex::query(const Bounds& rect) const {
    if (tree.nodesUsed() == 0) {
        panic("spatial query before the quadtree was built");
    }
    std::vector<QueryHit> hits;
    if (!isFinite(rect)) {
        return hits;
    }
    std::vector<Candidate> bodies;
    if (overlapsStrictly(rect, tree.nodes[0].rect)) {
        tree.queryNode(std::nullopt, rect, 0, bodies);
        tree.queryDescendants(std::nullopt, rect, 0, bodies);
    }
    tree.queryOverflow(rect, bodies);
    const std::vector<TileHit> tiles = grid.contacts(rect);
    hits.reserve(bodies.size() + tiles.size());
    for (const Candidate& body : bodies) {
        // The tree is as old as the last step: its callers must never meet a
        // handle that has gone stale since, nor a body that was taken away.
        if (registry->valid(body.entity) && registry->has<RigidBody>(body.entity)) {
            hits.push_back({body.entity, {}, QueryHit::Kind::body, body.normal, body.depth});
        }
    }
    for (const TileHit& tile : tiles) {
        hits.push_back({{}, tile.tile, QueryHit::Kind::tile, tile.normal, tile.depth});
    }
    return hits;
}

bool SpatialIndex::validate() const {
    return grid.validate() && tree.validate();
}

} // namespace zvz
