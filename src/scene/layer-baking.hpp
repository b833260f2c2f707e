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
#include <raylib.h>

namespace zvz {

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
