#include "physics/step-bodies.hpp"

#include "entity-world/registry.hpp"
#include "physics/body-lanes.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <span>
#include <variant>

namespace zvz {
namespace {

// The bounds of a body: by the unrotated path, which writes the bounds
// alone, or by `updateBounds`. `inexact` is set when the body's bounds are
// not exact, that is when it is rotated.
struct BoundsReader {
    const float* xs;
    const float* ys;
    const float* rotations;

    [[gnu::always_inline]] Bounds operator()(RigidBody& body, uint32_t lane, bool rectangle,
                                             const BoxExtent& extent, bool& inexact) const {
        // An ordered comparison: -0 counts as unrotated, NaN does not.
        if (rectangle && rotations[lane] == 0.0f) {
            const Bounds box = boundsAt(xs[lane], ys[lane], extent);
            body.aabbMin = box.min;
            body.aabbMax = box.max;
            body.aabbExact = true;
            return box;
        }
        inexact |= !body.updateBounds();
        return body.bounds();
    }
};

// `take` has checked every body's lane index against the lanes' length.
BoundsReader readerOf(const BodyLanes& lanes) {
    return {lanes[Lane::positionX].values(), lanes[Lane::positionY].values(), lanes[Lane::rotation].values()};
}

} // namespace

size_t StepBodies::take(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes,
                        std::vector<Entity>& activeIds) {
    const std::span<const Entity> dense = bodies.set().dense();
    const size_t count = dense.size();
    laneIndex_.resize(count);
    rectangle_.resize(count);
    extent_.resize(count);
    active_.resize(count);
    const size_t slots = lanes[Lane::positionX].length() * laneBlockValues;
    if (traits_.size() < slots) {
        traits_.resize(slots);
    }
    activeIds.clear();
    // Raw arrays: the byte stores below could otherwise be taken for
    // stores to the vectors' own pointers, which would be read again each time.
    RigidBody* const body = count != 0 ? &bodies.valueAt(0) : nullptr;
    uint32_t* const lane = laneIndex_.data();
    uint8_t* const rectangle = rectangle_.data();
    BoxExtent* const extent = extent_.data();
    uint8_t* const active = active_.data();
    BodyTraits* const traits = traits_.data();
    const float* const ax = lanes[Lane::accelerationX].values();
    const float* const ay = lanes[Lane::accelerationY].values();
    uint32_t highest = 0;
    for (size_t p = 0; p < count; ++p) {
        const uint32_t i = dense[p].index();
        if (i >= slots) {
            panic(fmt::format("physics step: body {:#x} beyond its lanes ({} slots)", dense[p].value, slots));
        }
        highest = std::max(highest, i);
        lane[p] = i;
        const BodyDef& definition = body[p].definition;
        body[p].lastAcceleration = {ax[i], ay[i]};
        const auto* shape = std::get_if<RectangleShape>(&definition.shape);
        rectangle[p] = shape != nullptr ? 1 : 0;
        extent[p] = shape != nullptr
                        ? boxExtentOf(shape->localCorners[0], shape->localCorners[2], body[p].scale)
                        : BoxExtent{};
        const bool isActive = definition.collides && !definition.isStatic;
        active[p] = isActive ? 1 : 0;
        traits[i] = {massOf(definition), definition.restitution, definition.isStatic, definition.collides};
        if (isActive) {
            activeIds.push_back(dense[p]);
        }
    }
    return count != 0 ? highest / laneBlockValues + 1 : 0;
}

void StepBodies::completeShapes(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes) const {
    const float* const xs = lanes[Lane::positionX].values();
    const float* const ys = lanes[Lane::positionY].values();
    const float* const rotations = lanes[Lane::rotation].values();
    for (size_t p = 0; p < laneIndex_.size(); ++p) {
        RigidBody& body = bodies.valueAt(p);
        const uint32_t i = laneIndex_[p];
        // The unrotated path wrote the bounds from the same lane values;
        // only the corners are missing. Anything else took `updateBounds`
        // already, which gives the same again.
        auto* rectangle = std::get_if<RectangleShape>(&body.definition.shape);
        if (rectangle != nullptr && rotations[i] == 0.0f) {
            rectangle->cornersRotation = rotations[i];
            placeUnrotatedCorners(*rectangle, {xs[i], ys[i]}, rotations[i], body.scale);
        } else {
            body.updateBounds();
        }
    }
}

void StepBodies::findTileContacts(TypedStorage<RigidBody>& bodies, const SpatialIndex& index,
                                  std::vector<Contact>& tileContacts) {
    const std::span<const Entity> dense = bodies.set().dense();
    const Quadtree& tree = index.tree;
    const size_t count = laneIndex_.size();
    if (tree.ids.size() != count) {
        panic(fmt::format("physics step: {} bodies for {} tree items", count, tree.ids.size()));
    }
    for (size_t p = 0; p < count; ++p) {
        // Those whose reach overlaps no solid tile have no tile contact to find.
        if (active_[p] != 0 && index.mayTouchSolidTiles(p)) {
            index.grid.appendLevelContacts(bodies.valueAt(p).bounds(), dense[p], tileContacts);
        }
    }
}

void StepBodies::updateBounds(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes, bool lastSubstep) {
    const BoundsReader read = readerOf(lanes);
    bool inexact = false;
    for (size_t p = 0; p < laneIndex_.size(); ++p) {
        read(bodies.valueAt(p), laneIndex_[p], rectangle_[p] != 0, extent_[p], inexact);
    }
    allExact_ = !inexact;
    if (inexact || lastSubstep) {
        completeShapes(bodies, lanes);
    }
}

bool StepBodies::refreshSubstep(TypedStorage<RigidBody>& bodies, const BodyLanes& lanes, SpatialIndex& index,
                                bool lastSubstep, std::vector<Contact>& tileContacts) {
    const BoundsReader read = readerOf(lanes);
    const std::span<const Entity> dense = bodies.set().dense();
    Quadtree& tree = index.tree;
    const CandidatePairs& pairs = index.candidatePairs;
    const size_t count = laneIndex_.size();
    if (tree.ids.size() != count || tree.itemNodes.size() != count || pairs.itemCount() != count) {
        panic(fmt::format("physics step: {} bodies for {} tree items and {} paired items", count,
                          tree.ids.size(), pairs.itemCount()));
    }
    // Raw arrays: nothing the loop stores can be taken for them, so nothing
    // is read again after each store.
    RigidBody* const body = count != 0 ? &bodies.valueAt(0) : nullptr;
    const uint32_t* const lane = laneIndex_.data();
    const uint8_t* const rectangle = rectangle_.data();
    const BoxExtent* const extent = extent_.data();
    const uint8_t* const active = active_.data();
    bool inexact = false;
    bool withinReach = true;
    for (size_t p = 0; p < count; ++p) {
        const uint32_t i = lane[p];
        // Four plain values rather than one aggregate, which the compiler
        // would keep in memory through the whole iteration.
        float minX;
        float minY;
        float maxX;
        float maxY;
        if (rectangle[p] != 0 && read.rotations[i] == 0.0f) [[likely]] {
            const Bounds unrotated = boundsAt(read.xs[i], read.ys[i], extent[p]);
            minX = unrotated.min.x;
            minY = unrotated.min.y;
            maxX = unrotated.max.x;
            maxY = unrotated.max.y;
            body[p].aabbExact = true;
        } else {
            inexact |= !body[p].updateBounds();
            minX = body[p].aabbMin.x;
            minY = body[p].aabbMin.y;
            maxX = body[p].aabbMax.x;
            maxY = body[p].aabbMax.y;
        }
        body[p].aabbMin = {minX, minY};
        body[p].aabbMax = {maxX, maxY};
        const Bounds box{{minX, minY}, {maxX, maxY}};
        tree.refreshItem(p, box);
        const bool covered = pairs.covers(static_cast<uint32_t>(p), box);
        withinReach &= covered;
        // A box within its reach cannot touch a solid tile its reach does
        // not; one that left its reach is tested whatever its reach said.
        if (active[p] != 0 && (!covered || index.mayTouchSolidTiles(p))) [[unlikely]] {
            index.grid.appendLevelContacts(box, dense[p], tileContacts);
        }
    }
    allExact_ = !inexact;
    if (inexact || lastSubstep) {
        completeShapes(bodies, lanes);
    }
    return withinReach;
}

} // namespace zvz
