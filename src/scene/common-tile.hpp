// Nearly every tile of a level is written the same way, so a layer's rows
// are read a tile at a time straight from the reader's bytes, and only a
// tile written differently goes through the general record reader.
#pragma once

#include "scene/level-file.hpp"

#include <cstddef>
#include <string_view>

namespace zvz {

// The nesting a tile of the common shape has: the tile, its source and the
// source's grid position.
inline constexpr size_t commonTileNesting = 3;

// A tile of the common shape at the start of `bytes`:
//     {"source": null or {"tileset": "<id>", "gridPosition": [x, y]}, "isSolid": true or false}
// keys in that order, spelt without escapes, white space anywhere between
// tokens, the id a plain 36-byte string and x and y whole numbers of at most
// seven digits. Returns how many bytes the tile takes, with `tile` set to
// what the record reader would read; 0, with `tile` untouched, when the
// bytes do not begin with a whole tile of that shape (the record reader then
// reads it, and reports any fault where it lies).
size_t readCommonTile(std::string_view bytes, Tile& tile);

} // namespace zvz
