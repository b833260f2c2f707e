// The narrow phase: turns the candidate lists of the broad phase into body
// contacts, in body order, on the calling thread. Two exactly bounded bodies
// keep the overlap the broad phase measured; two unrotated rectangles are
// measured again on their current boxes; anything rotated goes through the
// separating-axis test.
#pragma once

#include "physics/bounds.hpp"
#include "physics/contact.hpp"
#include "physics/rigid-body.hpp"

#include <cstdint>
#include <vector>

namespace zvz {

class CandidateSearch;
class Registry;
struct BodyTraits;
struct Quadtree;

// The tree's overflow list lets a body meet itself, and lets a pair be found
// from both sides or twice from one. Only pairs with a body in overflow can
// repeat, so only those are remembered: a pair is kept the first time it is
// met in a substep, in the order it was first found.
class RepeatedPairs {
  public:
    // Marks the bodies of the tree's overflow list for one narrow phase.
    void begin(const Quadtree& tree);
    void end(const Quadtree& tree);

    bool inOverflow(Entity entity) const {
        return entity.index() < overflowing_.size() && overflowing_[entity.index()] != 0;
    }
    // False for a body meeting itself and for a pair met before in this narrow phase.
    bool firstMeeting(Entity a, Entity b);

  private:
    // Inserts `key` (never 0) into `met_`; false when it was there already.
    bool insert(uint64_t key);
    void grow();

    std::vector<uint8_t> overflowing_; // by entity index
    // The pairs met in this narrow phase: an open-addressed table of pair
    // keys, 0 marking a free slot, at most half full. A few dozen pairs a
    // substep, so clearing it is cheaper than a node-based set's allocations.
    std::vector<uint64_t> met_;
    size_t metCount_ = 0;
};

// What the caller knows of the tree's items: nothing, or that they are the
// `RigidBody` storage's dense order (as between the substeps of one step).
enum class TreeItems : uint8_t { unknown, denseBodies };

// Appends the body contacts of the lists `search` holds for the items of
// `tree` to `contacts`. Every body and candidate must have a `RigidBody`.
// With `unknown` items the narrow phase compares them with the storage
// itself. Given `exactTraits` (by entity index, for every body), the caller
// vouches that every body's bounds are exact: each pair keeps the overlap
// the broad phase measured, and the bodies are not reached at all.
void narrowPhase(Registry& registry, const Quadtree& tree, const CandidateSearch& search,
                 RepeatedPairs& repeats, std::vector<Contact>& contacts, TreeItems items = TreeItems::unknown,
                 const BodyTraits* exactTraits = nullptr);

// Tests the separating axes of `s` (its four edge normals, or for a circle
// the direction to the nearest point of `t`), projecting `s` first, then
// `t`. A smaller overlap than `best` replaces `best` and `axis` (ties keep the
// earlier axis). False as soon as an axis separates the two.
bool testShapeAxes(const Shape& s, const Shape& t, float& best, Vector2& axis);

// The contact of two bodies by separating axes: the axis of least overlap,
// turned to point from `a` towards `b`, and that overlap; none when they are
// separated.
std::optional<BoxContact> separatingAxisContact(const RigidBody& a, const RigidBody& b);

} // namespace zvz
