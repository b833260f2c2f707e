#include "physics/spatial-index.hpp"

#include "platform/panic.hpp"

namespace zvz {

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
        hits.push_back({body.entity, {}, QueryHit::Kind::body, body.normal, body.depth});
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
