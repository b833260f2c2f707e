#include "physics/tile-grid.hpp"

#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <optional>
#include <utility>

namespace zvz {
namespace {

// std::floor without the library call it compiles to on the baseline
// instruction set: every body asks for two cell ranges in every substep.
// Floats of magnitude 2^23 and more (and infinities) are whole already.
float floorOf(float value) {
    constexpr float wholeFrom = 8388608.0f;
    if (!(std::fabs(value) < wholeFrom)) {
        return value;
    }
    const auto truncated = static_cast<float>(static_cast<int32_t>(value));
    return truncated > value ? truncated - 1.0f : truncated;
}

// The cells first to last (inclusive) of one axis that [lo, hi] (in cell
// units, before flooring) touches, clamped to 0 .. count - 1. The clamping is
// done on floats, so a rectangle far outside the grid never reaches an
// integer conversion out of range.
[[gnu::always_inline]] inline std::optional<std::pair<uint64_t, uint64_t>> cellRange(float lo, float hi,
                                                                                     uint64_t count) {
    const float flooredLo = floorOf(lo);
    const float flooredHi = floorOf(hi);
    const auto last = static_cast<float>(count - 1);
    if (!(flooredHi >= 0.0f && flooredLo <= last && flooredLo <= flooredHi)) {
        return std::nullopt;
    }
    const uint64_t first = flooredLo <= 0.0f ? 0 : std::min(static_cast<uint64_t>(flooredLo), count - 1);
    const uint64_t final = flooredHi >= last ? count - 1 : static_cast<uint64_t>(flooredHi);
    if (first > final) {
        return std::nullopt;
    }
    return std::pair{first, final};
}

// Hands every solid cell overlapping `rect` to `found(tile, contact)`, column
// by column, top to bottom within a column.
template <class Found> void visitContacts(const TileGrid& grid, const Bounds& rect, Found found) {
    if (grid.width == 0 || grid.height == 0 || !isFinite(rect)) {
        return;
    }
    // width x height > cells, without a division in every body's every substep.
    uint64_t needed = 0;
    if (__builtin_mul_overflow(grid.width, grid.height, &needed) || needed > grid.cells.size()) {
        panic(fmt::format("tile grid: {} cells for {} x {}", grid.cells.size(), grid.width, grid.height));
    }
    const Vector2 origin = grid.origin;
    const Vector2 tileSize = grid.tileSize;
    const auto columns =
        cellRange((rect.min.x - origin.x) / tileSize.x, (rect.max.x - origin.x) / tileSize.x, grid.width);
    const auto rows =
        cellRange((rect.min.y - origin.y) / tileSize.y, (rect.max.y - origin.y) / tileSize.y, grid.height);
    if (!columns || !rows) {
        return;
    }
    const uint8_t* const cells = grid.cells.data();
    for (uint64_t x = columns->first; x <= columns->second; ++x) {
        for (uint64_t y = rows->first; y <= rows->second; ++y) {
            if (cells[y * grid.width + x] != TileGrid::solid) {
                continue;
            }
            const Bounds tile = grid.cellBounds(x, y);
            if (const auto contact = boxContact(rect, tile)) {
                found(tile, *contact);
            }
        }
    }
}

} // namespace

Bounds TileGrid::cellBounds(uint64_t x, uint64_t y) const {
    const Vector2 min{static_cast<float>(x) * tileSize.x + origin.x,
                      static_cast<float>(y) * tileSize.y + origin.y};
    return {min, {min.x + tileSize.x, min.y + tileSize.y}};
}

std::vector<TileHit> TileGrid::contacts(const Bounds& rect) const {
    std::vector<TileHit> hits;
    appendContacts(rect, hits);
    return hits;
}

void TileGrid::appendContacts(const Bounds& rect, std::vector<TileHit>& hits) const {
    visitContacts(*this, rect, [&](const Bounds& tile, const BoxContact& contact) {
        hits.push_back({tile, contact.normal, contact.depth});
    });
}

void TileGrid::appendLevelContacts(const Bounds& rect, Entity body, std::vector<Contact>& contacts) const {
    visitContacts(*this, rect, [&](const Bounds&, const BoxContact& contact) {
        contacts.push_back(Contact::level(body, contact.normal, contact.depth));
    });
}

bool TileGrid::maySolidOverlap(const Bounds& rect) const {
    if (width == 0 || height == 0) {
        return false; // an empty grid has no hits for anything
    }
    constexpr uint64_t mostCells = 4096;
    uint64_t needed = 0;
    if (__builtin_mul_overflow(width, height, &needed) || needed > cells.size() ||
        !(tileSize.x > 0.0f && tileSize.y > 0.0f) || std::isnan(rect.min.x) || std::isnan(rect.min.y) ||
        std::isnan(rect.max.x) || std::isnan(rect.max.y)) {
        return true;
    }
    const auto columns =
        cellRange((rect.min.x - origin.x) / tileSize.x, (rect.max.x - origin.x) / tileSize.x, width);
    const auto rows =
        cellRange((rect.min.y - origin.y) / tileSize.y, (rect.max.y - origin.y) / tileSize.y, height);
    if (!columns || !rows) {
        return false;
    }
    if ((columns->second - columns->first + 1) * (rows->second - rows->first + 1) > mostCells) {
        return true;
    }
    for (uint64_t x = columns->first; x <= columns->second; ++x) {
        for (uint64_t y = rows->first; y <= rows->second; ++y) {
            if (cells[y * width + x] == solid && overlapsStrictly(rect, cellBounds(x, y))) {
                return true;
            }
        }
    }
    return false;
}

bool TileGrid::validate() const {
    if (width == 0 || height == 0) {
        return true;
    }
    if (height > cells.size() / width) {
        logError("tile grid: {} cells for {} x {}", cells.size(), width, height);
        return false;
    }
    if (!(std::isfinite(tileSize.x) && std::isfinite(tileSize.y) && tileSize.x > 0.0f && tileSize.y > 0.0f)) {
        logError("tile grid: tile size {} x {}", tileSize.x, tileSize.y);
        return false;
    }
    return true;
}

} // namespace zvz
