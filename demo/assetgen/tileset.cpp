/*
 * Writes the game's solid and ladder rules as explicit column ranges per row, matching the terrain
 * positions in tileset.hpp. It also wraps backdropOverSkyPlace, so that a backdrop and sky pair
 * with no baked tile stops the generator through fail instead of yielding nothing.
 */
#include "assetgen/tileset.hpp"

#include "assetgen/project-output.hpp"

namespace zvz::demo {

bool isSolidTile(TilePosition tile) {
    const int c = tile.column;
    switch (tile.row) {
    case 0:
        return c <= 6;
    case 1:
        return c == 5 || c == 6;
    case 2:
        return c >= 5 && c <= 7;
    case 6:
        return c >= 4 && c <= 7;
    case 7:
        return c >= 2 && c <= 7;
    case 9:
    case 10:
        return c >= 14 && c <= 21;
    case 16:
    case 17:
        return c >= 0 && c <= 11;
    case 20:
    case 21:
        return c >= 0 && c <= 5;
    // Unlisted rows, such as the decoration rows 3 to 5 and 11, hold no solid tile.
    default:
        return false;
    }
}

bool isLadderTile(TilePosition tile) {
    return tile.column == 0 && tile.row >= 4 && tile.row <= 7;
}

TilePosition backdropOverSky(TilePosition backdrop, TilePosition sky) {
    const std::optional<TilePosition> place = backdropOverSkyPlace(backdrop, sky);
    if (!place) {
        fail("no tile shows ({}, {}) over the sky tile ({}, {})", backdrop.column, backdrop.row, sky.column,
             sky.row);
    }
    return *place;
}

} // namespace zvz::demo
