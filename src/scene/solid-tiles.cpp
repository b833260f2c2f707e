/*
 * Derives a level's collision grid and ladders from its tilemap. A cell counts as solid or ladder
 * when any layer holds a tile taken from listed positions of the tile sheet. buildTileGrid writes
 * the solid flags into the SpatialIndex grid, centred on the world origin. createLadders collects
 * ladder cells, merges them into vertical runs, and adds one static body per run.
 */
#include "scene/solid-tiles.hpp"

#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"

#include <algorithm>

namespace zvz {
namespace {

bool within(float value, float low, float high) {
    return value >= low && value <= high;
}

// Whether some layer, tried in layer order, has a present tile at (x, y) that passes `test`.
template <class Test> bool anyLayerTile(const Tilemap& tilemap, uint64_t x, uint64_t y, Test test) {
    for (const TilemapLayer& layer : tilemap.layers) {
        // Tiles are indexed row first, then column; each layer must cover the whole grid.
        const std::optional<TileSource>& source = layer.tiles[y][x].source;
        if (source && test(source->gridPosition)) {
            return true;
        }
    }
    return false;
}

bool sameCell(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Checks the tile's position in the sheet (column, row) by exact comparison, e.g. (3, 7) is solid
// and (3, 6) is not.
bool isSolidTilePosition(Vector2 p) {
    const float c = p.x;
    const float r = p.y;
    return (r == 0.0f && c <= 6.0f) || (r == 1.0f && (c == 5.0f || c == 6.0f)) ||
           (r == 2.0f && (c == 5.0f || c == 6.0f || c == 7.0f)) || (r == 6.0f && within(c, 4, 7)) ||
           (r == 7.0f && within(c, 2, 7)) || (within(r, 9, 10) && within(c, 14, 21)) ||
           (within(r, 16, 17) && within(c, 0, 11)) || (within(r, 20, 21) && within(c, 0, 5));
}

// Ladder tiles are the sheet's column 0, rows 4 to 7.
bool isLadderTilePosition(Vector2 p) {
    return within(p.x, 0, 0) && within(p.y, 4, 7);
}

void buildTileGrid(TileGrid& grid, const Tilemap& tilemap) {
    const uint64_t width = tilemap.grid.columns();
    const uint64_t height = tilemap.grid.rows();
    grid.width = width;
    grid.height = height;
    grid.tileSize = tilemap.tileSize;
    // The grid is centred on the world origin: a level 40 tiles wide starts 20 tiles' worth of
    // pixels left of zero.
    grid.origin = {tilemap.grid.size.x * pixelsPerTile * -0.5f, tilemap.grid.size.y * pixelsPerTile * -0.5f};
    // The cell buffer only grows; cells past width * height keep old values but lie outside the
    // grid.
    if (grid.cells.size() < width * height) {
        grid.cells.resize(width * height);
    }
    for (uint64_t x = 0; x < width; ++x) {
        for (uint64_t y = 0; y < height; ++y) {
            // Row-major: cell (x, y) is stored at y * width + x.
            grid.cells[y * width + x] =
                anyLayerTile(tilemap, x, y, isSolidTilePosition) ? TileGrid::solid : 0;
        }
    }
}

void buildTileGrid(Registry& registry, const Tilemap& tilemap) {
    buildTileGrid(registry.context<SpatialIndex>().grid, tilemap);
}

// Counts the steps from `start` in `direction` while the next cell is listed; `start` itself is
// not counted.
uint64_t countLadderRun(Vector2 direction, std::span<const Vector2> cells, Vector2 start) {
    uint64_t count = 0;
    Vector2 at = start;
    while (true) {
        const Vector2 next{at.x + direction.x, at.y + direction.y};
        const auto found = std::ranges::count_if(cells, [&](Vector2 cell) { return sameCell(cell, next); });
        if (found == 0) {
            return count;
        }
        // Each cell is listed once, so one match continues the run.
        count += static_cast<uint64_t>(found);
        at = next;
    }
}

void createLadders(Registry& registry, const Tilemap& tilemap) {
    const uint64_t width = tilemap.grid.columns();
    const uint64_t height = tilemap.grid.rows();
    std::vector<Vector2> cells;
    for (uint64_t x = 0; x < width; ++x) {
        for (uint64_t y = 0; y < height; ++y) {
            if (anyLayerTile(tilemap, x, y, isLadderTilePosition)) {
                cells.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
        }
    }
    struct Run {
        Vector2 min;
        Vector2 max;
    };
    std::vector<Run> runs;
    // Runs are vertical only; a cell already inside a run is skipped. Example: cells (0,4), (0,5),
    // (0,6) give one run from (0,4) with up 0 and down 2.
    for (const Vector2 p : cells) {
        const bool covered = std::ranges::any_of(runs, [&](const Run& run) {
            return run.min.x <= p.x && p.x <= run.max.x && run.min.y <= p.y && p.y <= run.max.y;
        });
        if (covered) {
            continue;
        }
        const auto up = static_cast<float>(countLadderRun({0, -1}, cells, p));
        const auto down = static_cast<float>(countLadderRun({0, 1}, cells, p));
        runs.push_back({{p.x, p.y - up}, {p.x, p.y + down}});
    }
    const Vector2 halfLevel{tilemap.grid.size.x * pixelsPerTile / 2.0f,
                            tilemap.grid.size.y * pixelsPerTile / 2.0f};
    for (const Run& run : runs) {
        const Vector2 size{(run.max.x - run.min.x + 1.0f) * pixelsPerTile,
                           (run.max.y - run.min.y + 1.0f) * pixelsPerTile - 15.0f};
        const Vector2 topLeft{run.min.x * pixelsPerTile - halfLevel.x,
                              run.min.y * pixelsPerTile - halfLevel.y};
        createLadder(registry, {topLeft.x + size.x / 2.0f, topLeft.y + size.y / 2.0f + 15.0f}, size);
    }
}

Entity createLadder(Registry& registry, Vector2 centre, Vector2 size) {
    const Entity ladder = registry.create();
    registry.add(ladder, LadderComponent{});
    const BodyDef definition{
        .shape = rectangleShape({size.x - 6.0f, size.y}),
        .density = 2.26f,
        .restitution = 0.0f,
        .isStatic = true,
        .collides = false,
    };
    registry.context<PhysicsWorld>().addBody(ladder, centre, 1.0f, definition);
    return ladder;
}

} // namespace zvz
