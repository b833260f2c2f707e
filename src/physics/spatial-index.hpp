// What lies at a rectangle: the level's solid tiles and the quadtree of body
// bounds, and the rectangle query over both that movement, attacks, pickups,
// probes and scene transitions use between physics steps.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"
#include "physics/candidate-pairs.hpp"
#include "physics/candidate-search.hpp"
#include "physics/contact.hpp"
#include "physics/narrow-phase.hpp"
#include "physics/quadtree.hpp"
#include "physics/tile-grid.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zvz {

class Registry;
struct BodyTraits;
struct RigidBody;
template <class T> class TypedStorage;

struct QueryHit {
    enum class Kind : uint8_t { body = 0, tile = 1 };

    Entity entity{}; // the body, when `kind` is body
    Bounds tile;     // the tile's rectangle, when `kind` is tile
    Kind kind = Kind::body;
    Vector2 normal{}; // a unit axis vector from the query rectangle towards the hit
    float depth = 0.0f;
};

struct SpatialIndex;

// The hits of one query in a buffer lent by the index, handed back when this
// goes out of scope: the queries of every step reuse the same few buffers
// instead of asking the heap for new ones, and a query made while the hits
// of another are still being read gets a buffer of its own.
class QueryHits {
  public:
    QueryHits(const SpatialIndex& index, std::vector<QueryHit> hits);
    ~QueryHits();
    QueryHits(const QueryHits&) = delete;
    QueryHits& operator=(const QueryHits&) = delete;

    const QueryHit* begin() const { return hits_.data(); }
    const QueryHit* end() const { return hits_.data() + hits_.size(); }
    size_t size() const { return hits_.size(); }
    bool empty() const { return hits_.empty(); }

  private:
    const SpatialIndex* index_;
    std::vector<QueryHit> hits_;
};

// How a substep brings the tree up to date: a rebuild under a root rectangle
// (the first substep) or a refresh of the boxes (the other seven). The
// physics step refreshes the items itself, in the pass that computes their
// boxes, and says so with `refreshedWith`.
struct QuadtreeUpdate {
    enum class Mode : uint8_t { rebuild, refresh, refreshed };

    Mode mode = Mode::refresh;
    Bounds root;
    bool withinReach = false; // when refreshed: whether every box lay within its reach
    // Given when every body's bounds are exact in this substep: the bodies'
    // traits by entity index, from which the narrow phase takes what it
    // needs without reaching the bodies.
    const BodyTraits* exactTraits = nullptr;

    static QuadtreeUpdate rebuildUnder(const Bounds& root) { return {Mode::rebuild, root, false, nullptr}; }
    static QuadtreeUpdate refresh() { return {}; }
    // The items are the `RigidBody` storage's dense order, every item was
    // given its box with `Quadtree::refreshItem`, in item order, and
    // `CandidatePairs::covers` was asked of each, the pairs being for as
    // many items as the tree has.
    static QuadtreeUpdate refreshedWith(bool withinReach) {
        return {Mode::refreshed, {}, withinReach, nullptr};
    }
};

struct SpatialIndex {
    static constexpr std::string_view typeName = "spatial-index.SpatialIndex";

    explicit SpatialIndex(Registry& owner) : registry(&owner) {}

    TileGrid grid;
    Quadtree tree;
    Registry* registry;
    // The bodies tested against solid tiles in this step (colliding, not static),
    // refilled by the physics step before its substeps.
    std::vector<Entity> activeIds;
    // The body-against-body contacts of the current substep, in body order.
    std::vector<Contact> bodyContacts;
    CandidateSearch candidateSearch;
    // The pairs of bodies that can meet in the substeps after the last
    // rebuild, which the candidate search of each substep looks through.
    CandidatePairs candidatePairs;
    // The length of the substeps to come, set by the physics step; how far
    // the bodies can move from one rebuild to the next follows from it.
    float substepLength = 0.0f;

    // Rebuilds the tree under `root` over every body, in the dense order of
    // the `RigidBody` storage.
    void rebuildTree(Bounds root);
    // Re-reads the bounds of the bodies of the last rebuild, each of which
    // must still have its `RigidBody`, and lets the tree's items climb.
    void refreshTree();
    // One substep's broad and narrow phase: brings the tree up to date, runs
    // the candidate search and the narrow phase and returns `bodyContacts`.
    const std::vector<Contact>& update(const QuadtreeUpdate& how);

    // Every body in the tree and every solid tile overlapping `rect`, bodies
    // first. The tree describes the bodies as the last physics step left
    // them; a body whose entity has since been destroyed or has lost its
    // `RigidBody` is left out. The tree must have been built (by the first
    // physics step); a rectangle with a non-finite corner gives no hits.
    std::vector<QueryHit> query(const Bounds& rect) const;
    // The same hits in a buffer lent from the index, for the systems that
    // query every step. The index is used from one thread at a time.
    QueryHits lentQuery(const Bounds& rect) const;

    bool validate() const;

    // False when item `item`'s box cannot overlap a solid tile in the
    // substeps the candidate pairs were found for; then its tile test can be
    // left out, for its box lies within its reach.
    bool mayTouchSolidTiles(size_t item) const { return item >= nearSolid_.size() || nearSolid_[item] != 0; }

  private:
    friend class QueryHits;

    // Writes the hits of `rect` into `hits`, which it empties first.
    void queryInto(const Bounds& rect, std::vector<QueryHit>& hits) const;

    // Finds the pairs again from every body's reach over the substeps left
    // in this step and the whole next one: bodies that move little keep
    // their pairs from step to step.
    void findCandidatePairs();
    // True when the pairs found last still serve: after a rebuild the items
    // must be the same bodies in the same roles over the same tiles, and
    // every item's box must lie within its reach.
    bool candidatePairsHold();
    // The body of item `item`, which must still have its `RigidBody`.
    const RigidBody& bodyOfItem(TypedStorage<RigidBody>& bodies, size_t item) const;

    int substepsSinceRebuild_ = 0;
    // Set by every rebuild: the items may be other bodies now.
    bool treeRebuilt_ = true;
    // Set by a refresh that asked whether every box lies within its reach
    // (the pairs are for as many items), with the answer; cleared by a rebuild.
    bool reachChecked_ = false;
    bool withinReach_ = false;
    std::vector<Entity> pairedIds_;  // the items the pairs were found for
    TileGrid pairedGrid_;            // the tiles their reaches were tested against
    std::vector<uint8_t> nearSolid_; // by item: whether its reach may overlap a solid tile
    std::vector<Bounds> boxScratch_;
    std::vector<ContactRole> roleScratch_;
    RepeatedPairs repeatedPairs_;
    // The queries' scratch, kept from call to call: the bodies and tiles
    // found, and the buffers handed back by `QueryHits`.
    mutable std::vector<Candidate> queryBodies_;
    mutable std::vector<TileHit> queryTiles_;
    mutable std::vector<std::vector<QueryHit>> spareHits_;
};

} // namespace zvz
