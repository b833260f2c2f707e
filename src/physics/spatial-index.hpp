// What lies at a rectangle: the level's solid tiles and the quadtree of body
// bounds, and the rectangle query over both that movement, attacks, pickups,
// probes and scene transitions use between physics steps.
#pragma once

#include "physics/bounds.hpp"
#include "physics/entity-handle.hpp"
#include "physics/quadtree.hpp"
#include "physics/tile-grid.hpp"

#include <cstdint>
#include <vector>

namespace zvz {

struct QueryHit {
    enum class Kind : uint8_t { body = 0, tile = 1 };

    Entity entity{}; // the body, when `kind` is body
    Bounds tile;     // the tile's rectangle, when `kind` is tile
    Kind kind = Kind::body;
    Vector2 normal{}; // a unit axis vector from the query rectangle towards the hit
    float depth = 0.0f;
};

struct SpatialIndex {
    TileGrid grid;
    Quadtree tree;
    // The bodies tested against solid tiles in this step (colliding, not static),
    // refilled by the physics step before its substeps.
    std::vector<Entity> activeIds;

    // Every body in the tree and every solid tile overlapping `rect`, bodies
    // first. The tree must have been built (by the first physics step); a
    // rectangle with a non-finite corner gives no hits.
    std::vector<QueryHit> query(const Bounds& rect) const;

    bool validate() const;
};

} // namespace zvz
