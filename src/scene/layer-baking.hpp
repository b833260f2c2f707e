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
#include <memory>
#include <optional>
#include <raylib.h>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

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
// the line naming the level and "Could not load level: error.InvalidLevel".
// A tile of a tileset that is no loaded texture ends it the same way after
// the line naming the level and "Could not find texture with id <id>".
void checkLevelTiles(Registry& registry);

// The largest side, in pixels, of a texture the graphics driver makes: its
// GL_MAX_TEXTURE_SIZE; without a window, where no texture is made at all,
// no size is too large. A layer image past it is made
// black or ends the program inside the driver, so a level is checked
// against it when it loads (`loadLevelOfScene`).
int largestTextureSide();

// The width and height of `layer`'s image: the tile size times the layer
// grid's size, each product truncated.
std::pair<int, int> layerImageSize(Vector2 tileSize, const TilemapLayer& layer);

// Composes `layer` on the processor from the tileset images that
// `tilesetImage` gives, each tile at its cell, over transparent black, into
// `canvas`: an RGBA image of `layerImageSize` whose pixels need not be
// cleared first, for every one is written. The tiles must have passed
// `tilesLieInTheirTilesets`. Tilesets are asked for column by column, top
// to bottom, each tile in turn.
void composeTilemapLayerInto(Image& canvas, Vector2 tileSize, const TilemapLayer& layer,
                             const std::function<const Image&(const Uuid&)>& tilesetImage);

// A layer's composition worked out once (which tilesets, asked for as
// above, and where each cell's lines come from), to be written a band of
// lines at a time or whole. The layer, and whatever `tilesetImage` refers
// to, must outlive it.
class LayerComposition {
  public:
    LayerComposition(Vector2 tileSize, const TilemapLayer& layer, int width, int height,
                     const std::function<const Image&(const Uuid&)>& tilesetImage);
    LayerComposition(const LayerComposition&) = delete;
    LayerComposition& operator=(const LayerComposition&) = delete;
    ~LayerComposition();

    // Whether `composeLines` writes every pixel: tiles of whole pixels
    // whose cells lie inside the image, all from RGBA tilesets. Otherwise
    // only `composeInto` composes the layer, with the library's drawing.
    bool composedLineByLine() const;
    // Lines `firstLine` to `firstLine + lineCount - 1` of the image into
    // `out`, one line of its width after the other.
    void composeLines(Color* out, uint64_t firstLine, uint64_t lineCount) const;
    // The whole image into `canvas`, which has its size.
    void composeInto(Image& canvas) const;

  private:
    struct Cells;
    Vector2 tileSize_;
    const TilemapLayer& layer_;
    int width_;
    int height_;
    std::function<const Image&(const Uuid&)> tilesetImage_;
    std::unique_ptr<Cells> cells_;
};

// The same composition into a new image, which the caller unloads.
Image composeTilemapLayer(Vector2 tileSize, const TilemapLayer& layer,
                          const std::function<const Image&(const Uuid&)>& tilesetImage);

// The pixels every layer is composed in, kept from bake to bake and from
// scene to scene: a fresh image for each layer would be zeroed and faulted
// in anew. Layers composed line by line pass through it a band of 256 KiB
// at a time; only a layer the library draws needs it whole. A context
// record, made on first use; it only grows.
class LayerCanvas {
  public:
    static constexpr std::string_view typeName = "scene.LayerCanvas";

    // An RGBA image of that size over the kept pixels, which keep whatever
    // the last layer left in them. Not to be unloaded.
    Image imageOf(int width, int height);

  private:
    std::unique_ptr<Color[]> pixels_;
    size_t capacity_ = 0;
};

// Layer textures of the levels that went, kept for later levels' layers of
// the same size: the driver takes fresh storage for every texture made (44 MB
// for the forest's four layers), and whether the C library gave freed
// storage back to the system or kept it in the heap, where later blocks
// could split it, depended on the order of earlier frees. A layer uploaded
// into a spare takes no new storage, so the same scene entered again and
// again holds the same memory, and a large scene entered again after a small
// one finds most of its textures. The spares and the current level's
// textures together never hold more pixels than the largest level's
// textures did. A context record, made on first use; its textures are
// unloaded by `unloadSpareLayerTextures`, never by its destructor, which may
// run after the window has closed.
class SpareLayerTextures {
  public:
    static constexpr std::string_view typeName = "scene.SpareLayerTextures";

    void keep(Texture2D texture) { textures_.push_back(texture); }
    // Called before a level's first bake with the sizes (width, height) of
    // its layer images: keeps a spare for each layer that has one of its
    // size, then the other spares, the most recently kept first, as long as
    // they and the level's layers hold no more pixels than the largest level
    // so far, and unloads the rest, before any of the level's textures is made.
    void makeRoomFor(std::span<const std::pair<int, int>> sizes);
    // A spare of that size, the most recently kept, no longer a spare; or none.
    std::optional<Texture2D> take(int width, int height);
    void unloadAll();

  private:
    std::vector<Texture2D> textures_;
    uint64_t roomPixels_ = 0;
};

// Keeps a level's layer textures as spares (made on first use).
void keepSpareLayerTextures(Registry& registry, std::span<const Texture2D> textures);
// Makes room among the spares for the layers of `tilemap`; see `makeRoomFor`.
void keepSpareLayerTexturesFor(Registry& registry, const Tilemap& tilemap);
// Unloads every spare layer texture: at shutdown, while the window is open.
void unloadSpareLayerTextures(Registry& registry);

// Composes `layer` (its own grid gives the size and the cells) from the tiles
// of its tilesets, uploads it, into a spare texture of its size when there
// is one, and makes its layer entity on `drawIndex`. The caller owns the
// texture and unloads it or keeps it as a spare. A tileset that is not a loaded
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
