// What the level's tiles make of the world besides their pictures: the
// solid-tile grid of the spatial index and the ladders. Both follow from a
// tile's position within its tileset alone, in every tileset alike; the
// level file's "isSolid" has no part in it.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "physics/ladder.hpp"
#include "physics/tile-grid.hpp"
#include "scene/level-file.hpp"

#include <cstdint>
#include <raylib.h>
#include <span>
#include <string_view>

namespace zvz {

bool isSolidTilePosition(Vector2 gridPosition);
bool isLadderTilePosition(Vector2 gridPosition);

// Fills `grid` from the tilemap: a cell is solid when a tile of any layer
// there sits at a solid tileset position. Cells are the file's tile size; the
// grid's corner is that of the level measured in 16-pixel tiles.
void buildTileGrid(TileGrid& grid, const Tilemap& tilemap);
// The same, into the spatial index of the registry's physics world.
void buildTileGrid(Registry& registry, const Tilemap& tilemap);

// One ladder entity per vertical run of ladder cells.
void createLadders(Registry& registry, const Tilemap& tilemap);

// The ladder cells in a straight line from `start` in `direction`, `start`
// not counted. Counted by walking, not by a call per cell: a run is as long
// as a level file makes it.
uint64_t countLadderRun(Vector2 direction, std::span<const Vector2> cells, Vector2 start);

// A ladder entity: a static, non-colliding body 6 pixels narrower than `size`.
Entity createLadder(Registry& registry, Vector2 centre, Vector2 size);

} // namespace zvz
