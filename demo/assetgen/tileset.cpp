#include "assetgen/tileset.hpp"

#include "assetgen/project-output.hpp"

#include <algorithm>
#include <iterator>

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
    default:
        return false;
    }
}

bool isLadderTile(TilePosition tile) {
    return tile.column == 0 && tile.row >= 4 && tile.row <= 7;
}

TilePosition backdropOverSky(TilePosition backdrop, TilePosition sky) {
    constexpr int firstRow = 12;
    const auto found = std::ranges::find(tiles::backdrops, backdrop);
    if (found == std::end(tiles::backdrops) || (sky != tiles::sky && sky != tiles::skyHigh)) {
        fail("no tile shows ({}, {}) over the sky tile ({}, {})", backdrop.column, backdrop.row, sky.column,
             sky.row);
    }
    const auto count = static_cast<int>(std::size(tiles::backdrops));
    const int index =
        static_cast<int>(found - std::begin(tiles::backdrops)) + (sky == tiles::skyHigh ? count : 0);
    return {index % tilesetColumns, firstRow + index / tilesetColumns};
}

} // namespace zvz::demo
