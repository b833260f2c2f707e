// The solid tiles of the current level: a grid of cells, 1 meaning solid,
// cell (x, y) covering origin + (x, y) * tileSize up to that point + tileSize.
// Filled when a level is built; never emptied on unload, only overwritten.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"
#include "physics/contact.hpp"

#include <cstdint>
#include <vector>

namespace zvz {

struct TileHit {
    Bounds tile;
    Vector2 normal{}; // from the tested rectangle towards the tile
    float depth = 0.0f;
};

struct TileGrid {
    static constexpr uint8_t solid = 1;

    uint64_t width = 0;         // columns
    uint64_t height = 0;        // rows
    std::vector<uint8_t> cells; // cell (x, y) is element y * width + x
    Vector2 tileSize{};
    Vector2 origin{}; // the upper-left corner of cell (0, 0)

    Bounds cellBounds(uint64_t x, uint64_t y) const;

    // Every solid cell overlapping `rect`, column by column, top to bottom
    // within a column. An empty grid or a rectangle with a non-finite corner
    // gives none; cells outside the grid are never read.
    std::vector<TileHit> contacts(const Bounds& rect) const;
    // The same hits appended to `hits`, for callers that reuse one list.
    void appendContacts(const Bounds& rect, std::vector<TileHit>& hits) const;
    // The same hits as level contacts of `body`, appended to `contacts`.
    void appendLevelContacts(const Bounds& rect, Entity body, std::vector<Contact>& contacts) const;

    // False only when no rectangle lying within `rect` can have a hit:
    // `rect`'s cell range holds no solid cell that overlaps it. The range
    // is found as the hits' range is, and that computation keeps order, so
    // a rectangle within `rect` never looks beyond it. When that would mean
    // many cells, or the grid is not sound, the answer is true.
    bool maySolidOverlap(const Bounds& rect) const;

    // Enough cells for width x height, and a positive, finite tile size when
    // the grid is not empty. False, with an error line naming it, when one breaks.
    bool validate() const;
};

} // namespace zvz
