// The bodies of one physics step as dense arrays, taken before its substeps:
// no callback runs until they end, so meanwhile no body is added or removed
// and no shape, scale or definition changes. The bounds pass of every
// substep walks these arrays and the body lanes in the storage's dense order
// instead of reaching every body's shape, scale and lane slots through its
// `RigidBody`.
//
// Most bodies are unrotated rectangles, whose bounds follow from the
// position alone. For them the pass writes only the bounds; their world
// corners, which only the separating-axis test reads during a step, are
// written when a substep has a rotated body (the only case that test runs)
// and in the last substep, so after the step every body is as
// `RigidBody::updateBounds` leaves it.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"
#include "physics/contact.hpp"
#include "physics/rigid-body.hpp"
#include "physics/tile-grid.hpp"

#include <cstdint>
#include <vector>

namespace zvz {

struct BodyLanes;
struct SpatialIndex;
template <class T> class TypedStorage;

// What the narrow phase and contact resolution need of a body, by entity index.
struct BodyTraits {
    float mass = 0.0f; // `massOf` its definition
    float restitution = 0.0f;
    bool isStatic = false;
    bool collides = false;
};

class StepBodies {
  public:
    // Takes the bodies of `bodies` in dense order; every body's lane slots
    // must lie within `lanes` (fatal otherwise). The same walk does the
    // step's other work on every body before its substeps: each body keeps
    // its acceleration as `lastAcceleration`, and `activeIds` is refilled
    // with the bodies to test against solid tiles (colliding, not static),
    // in dense order. Returns how many lane blocks hold bodies: up to the
    // block of the highest entity index, none without bodies.
    size_t take(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes, std::vector<Entity>& activeIds);

    // Brings every body's bounds up to date from its lane slots.
    void updateBounds(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes, bool lastSubstep);

    // The same, and in one walk what the substep's broad phase and tile test
    // ask of each box: it goes into the tree as item `p` (the tree's items
    // must be the bodies in dense order, and the candidate pairs for as many
    // items), the reach check is answered, and an active body's tile
    // contacts are appended to `tileContacts` in dense order. Returns whether
    // every box lay within its reach.
    bool refreshSubstep(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes, SpatialIndex& index,
                        bool lastSubstep, std::vector<Contact>& tileContacts);

    // The tile contacts of a substep whose tree was just rebuilt over the
    // step's bodies: every active body's, in dense order.
    void findTileContacts(TypedStorage<RigidBody>& bodies, const SpatialIndex& index,
                          std::vector<Contact>& tileContacts);

    size_t size() const { return laneIndex_.size(); }
    // By entity index: meaningful for the indices of the step's bodies only.
    const BodyTraits* traitsByIndex() const { return traits_.data(); }
    // Whether the last bounds pass found every body's bounds exact (no
    // rotated rectangle), so the narrow phase needs no separating axes.
    bool allExact() const { return allExact_; }

  private:
    // Writes what the bounds pass left out, for every body: only a rectangle
    // that took the unrotated path is missing anything.
    void completeShapes(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes) const;

    std::vector<uint32_t> laneIndex_; // the entity index: where the body's lane slots are
    std::vector<uint8_t> rectangle_;  // 1 for a rectangle, whose unrotated bounds follow `extent_`
    std::vector<BoxExtent> extent_;
    std::vector<uint8_t> active_; // collides and is not static: tested against solid tiles
    std::vector<BodyTraits> traits_;
    bool allExact_ = false;
};

} // namespace zvz
