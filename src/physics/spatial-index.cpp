#include "physics/spatial-index.hpp"

#include "entity-world/registry.hpp"
#include "physics/doubling-buffers.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace zvz {

namespace {

ContactRole roleOf(const BodyDef& definition) {
    return !definition.collides  ? ContactRole::none
           : definition.isStatic ? ContactRole::fixed
                                 : ContactRole::moving;
}

bool sameTiles(const TileGrid& a, const TileGrid& b) {
    return a.width == b.width && a.height == b.height && a.tileSize.x == b.tileSize.x &&
           a.tileSize.y == b.tileSize.y && a.origin.x == b.origin.x && a.origin.y == b.origin.y &&
           a.cells == b.cells;
}

} // namespace

void SpatialIndex::rebuildTree(Bounds root) {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    const std::span<const Entity> ids = bodies.set().dense();
    boxScratch_.clear();
    for (size_t position = 0; position < ids.size(); ++position) {
        boxScratch_.push_back(bodies.valueAt(position).bounds());
    }
    tree.rebuild(root, ids, boxScratch_);
    treeRebuilt_ = true;
    reachChecked_ = false;
}

const RigidBody& SpatialIndex::bodyOfItem(TypedStorage<RigidBody>& bodies, size_t item) const {
    // Nothing adds or removes bodies between substeps, so each item is still
    // at its own dense position: the same handle there proves it, for a live
    // member of the storage is a live entity. Only a handle found elsewhere
    // needs the full look-up.
    const std::span<const Entity> dense = bodies.set().dense();
    const Entity entity = tree.ids[item];
    size_t position = item;
    if (item >= dense.size() || dense[item] != entity) {
        position = bodies.set().find(entity, item);
        if (!registry->valid(entity) || position == SparseSet::absent) {
            panicUnreachable();
        }
    }
    return bodies.valueAt(position);
}

void SpatialIndex::refreshTree() {
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    const size_t count = tree.ids.size();
    if (tree.itemNodes.size() != count) {
        panic(fmt::format("quadtree: {} items to refresh for {} bodies", tree.itemNodes.size(), count));
    }
    // Whether every box stays within its reach is asked of the same boxes
    // right after, so it is answered here, while each box is at hand.
    const bool askReach = candidatePairs.itemCount() == count;
    bool withinReach = askReach;
    if (tree.idsArePrefixOf(bodies.set().dense())) {
        for (size_t item = 0; item < count; ++item) {
            const Bounds box = bodies.valueAt(item).bounds();
            tree.refreshItem(item, box);
            withinReach &= !askReach || candidatePairs.covers(static_cast<uint32_t>(item), box);
        }
    } else {
        for (size_t item = 0; item < count; ++item) {
            const Bounds box = bodyOfItem(bodies, item).bounds();
            tree.refreshItem(item, box);
            withinReach &= !askReach || candidatePairs.covers(static_cast<uint32_t>(item), box);
        }
    }
    reachChecked_ = askReach;
    withinReach_ = withinReach;
}

const std::vector<Contact>& SpatialIndex::update(const QuadtreeUpdate& how) {
    bodyContacts.clear();
    if (how.mode == QuadtreeUpdate::Mode::rebuild) {
        rebuildTree(how.root);
        substepsSinceRebuild_ = 0;
    } else if (how.mode == QuadtreeUpdate::Mode::refresh) {
        refreshTree();
        ++substepsSinceRebuild_;
    } else {
        reachChecked_ = true;
        withinReach_ = how.withinReach;
        ++substepsSinceRebuild_;
    }
    if (!candidatePairsHold()) {
        findCandidatePairs();
    }
    candidateSearch.run(tree, candidatePairs);
    // A rebuild takes the storage's dense order; a caller that refreshed
    // the items itself vouches for it.
    narrowPhase(*registry, tree, candidateSearch, repeatedPairs_, bodyContacts,
                how.mode == QuadtreeUpdate::Mode::refresh ? TreeItems::unknown : TreeItems::denseBodies,
                how.exactTraits);
    return bodyContacts;
}

void SpatialIndex::findCandidatePairs() {
    // A step has eight substeps, the rebuild's being the first.
    constexpr int substepsPerStep = 8;
    const int substepsLeft = std::max(0, substepsPerStep - 1 - substepsSinceRebuild_) + substepsPerStep;
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    boxScratch_.clear();
    roleScratch_.clear();
    for (size_t item = 0; item < tree.ids.size(); ++item) {
        const RigidBody& body = bodyOfItem(bodies, item);
        roleScratch_.push_back(roleOf(body.definition));
        const BodyMotion motion{body.velocity(),
                                {*body.accelerationX, *body.accelerationY},
                                *body.angularVelocity,
                                *body.angularAcceleration};
        boxScratch_.push_back(reachOf(tree.items[item], motion, substepLength, substepsLeft));
    }
    // The search tests overflow entries by the box they were written with.
    for (size_t entry = 0; entry < tree.overflow.size(); ++entry) {
        boxScratch_[tree.overflowItems[entry]] =
            enclosing(boxScratch_[tree.overflowItems[entry]], tree.overflow[entry].box);
    }
    candidatePairs.build(boxScratch_, roleScratch_);
    assignDoubling(pairedIds_, tree.ids.begin(), tree.ids.end());
    pairedGrid_ = grid;
    treeRebuilt_ = false;
    nearSolid_.resize(boxScratch_.size());
    for (size_t item = 0; item < boxScratch_.size(); ++item) {
        nearSolid_[item] = grid.maySolidOverlap(boxScratch_[item]) ? 1 : 0;
    }
}

bool SpatialIndex::candidatePairsHold() {
    const size_t count = tree.ids.size();
    if (candidatePairs.itemCount() != count) {
        return false;
    }
    if (treeRebuilt_) {
        if (!std::equal(tree.ids.begin(), tree.ids.end(), pairedIds_.begin(), pairedIds_.end()) ||
            !sameTiles(grid, pairedGrid_)) {
            return false;
        }
        TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
        for (size_t item = 0; item < count; ++item) {
            if (roleOf(bodyOfItem(bodies, item).definition) !=
                candidatePairs.role(static_cast<uint32_t>(item))) {
                return false;
            }
        }
        treeRebuilt_ = false;
    }
    // The overflow entries were written with their items' boxes, at this
    // rebuild or at a refresh since, so an item within its reach has its
    // entry within it too.
    if (reachChecked_) {
        reachChecked_ = false;
        return withinReach_;
    }
    for (size_t item = 0; item < count; ++item) {
        if (!candidatePairs.covers(static_cast<uint32_t>(item), tree.items[item])) {
            return false;
        }
    }
    return true;
}

std::vector<QueryHit> SpatialIndex::query(const Bounds& rect) const {
    std::vector<QueryHit> hits;
    queryInto(rect, hits);
    return hits;
}

QueryHits SpatialIndex::lentQuery(const Bounds& rect) const {
    std::vector<QueryHit> hits;
    if (!spareHits_.empty()) {
        hits = std::move(spareHits_.back());
        spareHits_.pop_back();
    }
    queryInto(rect, hits);
    return QueryHits(*this, std::move(hits));
}

void SpatialIndex::queryInto(const Bounds& rect, std::vector<QueryHit>& hits) const {
    if (tree.nodesUsed() == 0) {
        panic("spatial query before the quadtree was built");
    }
    hits.clear();
    if (!isFinite(rect)) {
        return;
    }
    queryBodies_.clear();
    if (overlapsStrictly(rect, tree.nodes[0].rect)) {
        tree.queryNode(std::nullopt, rect, 0, queryBodies_);
        tree.queryDescendants(std::nullopt, rect, 0, queryBodies_);
    }
    tree.queryOverflow(rect, queryBodies_);
    queryTiles_.clear();
    grid.appendContacts(rect, queryTiles_);
    reserveDoubling(hits, queryBodies_.size() + queryTiles_.size());
    for (const Candidate& body : queryBodies_) {
        // The tree is as old as the last step: its callers must never meet a
        // handle that has gone stale since, nor a body that was taken away.
        if (registry->valid(body.entity) && registry->has<RigidBody>(body.entity)) {
            hits.push_back({body.entity, {}, QueryHit::Kind::body, body.normal, body.depth});
        }
    }
    for (const TileHit& tile : queryTiles_) {
        hits.push_back({{}, tile.tile, QueryHit::Kind::tile, tile.normal, tile.depth});
    }
}

QueryHits::QueryHits(const SpatialIndex& index, std::vector<QueryHit> hits)
    : index_(&index), hits_(std::move(hits)) {}

QueryHits::~QueryHits() {
    index_->spareHits_.push_back(std::move(hits_));
}

bool SpatialIndex::validate() const {
    return grid.validate() && tree.validate();
}

} // namespace zvz
