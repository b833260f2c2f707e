// Tile layers are not drawn tile by tile: at scene entry each layer is
// composed once, on the processor, into one image of the whole layer, which
// becomes one texture shown by one entity centred on the world origin. The
// frame's sprite pass then sorts that single sprite among the others by its
// draw layer.
#pragma once

#include "entity-world/registry.hpp"
#include "platform/error.hpp"
#include "scene/level-file.hpp"

#include <cstdint>
#include <functional>
#include <raylib.h>

namespace zvz {

// The pixels of the tile at `gridPosition` in a tileset of tiles of `tileSize`.
Rectangle tilesetRectangle(Vector2 tileSize, Vector2 gridPosition);

// Whether every tile of `layer` takes its pixels from inside its tileset,
// whose width and height `tilesetSize` gives. raylib's image drawing reads
// past the image for a rectangle outside it, and a far one asks it for
// gigabytes, so a level is checked with this before any layer is baked.
bool tilesLieInTheirTilesets(const TilemapLayer& layer, Vector2 tileSize,
                             const std::function<Vector2(const Uuid&)>& tilesetSize);

// The same check for every layer of the current level, against the loaded
// tileset textures; a refused level ends the program with status 1 after
// "Could not load level: error.InvalidLevel".
void checkLevelTiles(Registry& registry);

// Composes `layer` on the processor from the tileset images that
// `tilesetImage` gives, each tile at its cell. The tiles must have passed
// `tilesLieInTheirTilesets`. The caller unloads the image.
Image composeTilemapLayer(Vector2 tileSize, const TilemapLayer& layer,
                          const std::function<const Image&(const Uuid&)>& tilesetImage);

// Composes `layer` (its own grid gives the size and the cells) from the tiles
// of its tilesets, uploads it and makes its layer entity on `drawIndex`. The
// caller owns the texture and unloads it. A tileset that is not a loaded
// texture, a tileset that cannot be read back and an image that cannot
// become a texture end the program with status 1 after their line.
Texture2D bakeTilemapLayer(Registry& registry, Vector2 tileSize, const TilemapLayer& layer,
                           int32_t drawIndex);

// The entity that shows a baked layer: its draw layer and the next draw
// order, the whole texture as its sprite, and a static body without
// collisions, the size of the texture, at the world origin.
void createLayerEntity(Registry& registry, Texture2D texture, int32_t drawIndex);

// "Could not convert image to texture: error.<Name>"
void logImageToTextureFailed(Error error);
// "Could not load image from texture: error.<Name>"
void logTextureToImageFailed(Error error);

} // namespace zvz
