#include "scene/layer-baking.hpp"

#include "assets/asset-lookup.hpp"
#include "assets/draw-layer.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "assets/sprite.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <rlgl.h>
#include <string>
#include <tsl/ordered_map.h>
#include <unordered_map>
#include <vector>

namespace zvz {
namespace {

constexpr int statusBakeFailed = 1;
constexpr Color transparentBlack{0, 0, 0, 0};

// Tiles sit in cells 4 pixels larger than a tile, inset by 2 on every side,
// so neighbouring tiles never bleed into each other when sampled.
constexpr float tilesetCellPadding = 4.0f;
constexpr float tilesetTileInset = 2.0f;

// The tilesets read back for one layer, by tileset id, released with the
// bake: a second layer using the same tileset reads it back again.
class TilesetImages {
  public:
    TilesetImages() = default;
    TilesetImages(const TilesetImages&) = delete;
    TilesetImages& operator=(const TilesetImages&) = delete;
    ~TilesetImages() { release(); }

    const Image& imageOf(Registry& registry, const Uuid& tileset) {
        const auto found = images_.find(tileset);
        if (found != images_.end()) {
            return found->second;
        }
        const Texture2D texture = getTextureById(registry, tileset);
        const Image image = LoadImageFromTexture(texture);
        if (!IsImageValid(image)) {
            logTextureToImageFailed(Error::LoadImage);
            exitWithoutTeardown(statusBakeFailed);
        }
        return images_.emplace(tileset, image).first->second;
    }

    void release() {
        for (auto& [tileset, image] : images_) {
            UnloadImage(image);
        }
        images_.clear();
    }

  private:
    tsl::ordered_map<Uuid, Image> images_;
};

LayerCanvas& layerCanvas(Registry& registry) {
    if (!registry.hasContext<LayerCanvas>()) {
        registry.setContext(LayerCanvas{});
    }
    return registry.context<LayerCanvas>();
}

SpareLayerTextures& spareLayerTextures(Registry& registry) {
    if (!registry.hasContext<SpareLayerTextures>()) {
        registry.setContext(SpareLayerTextures{});
    }
    return registry.context<SpareLayerTextures>();
}

} // namespace

Rectangle tilesetRectangle(Vector2 tileSize, Vector2 gridPosition) {
    return {gridPosition.x * (tileSize.x + tilesetCellPadding) + tilesetTileInset,
            gridPosition.y * (tileSize.y + tilesetCellPadding) + tilesetTileInset, tileSize.x, tileSize.y};
}

bool tilesLieInTheirTilesets(const TilemapLayer& layer, Vector2 tileSize,
                             const std::function<Vector2(const Uuid&)>& tilesetSize) {
    for (const std::vector<Tile>& row : layer.tiles) {
        for (const Tile& tile : row) {
            if (!tile.source) {
                continue;
            }
            const Rectangle source = tilesetRectangle(tileSize, tile.source->gridPosition);
            const Vector2 size = tilesetSize(tile.source->tileset);
            // Written so that a NaN anywhere refuses the tile.
            if (!(source.x >= 0.0f && source.y >= 0.0f && source.x + source.width <= size.x &&
                  source.y + source.height <= size.y)) {
                return false;
            }
        }
    }
    return true;
}

void checkLevelTiles(Registry& registry) {
    const Level& level = registry.context<Level>();
    const Tilemap& tilemap = level.tilemap;
    const std::optional<std::string_view> indexPath =
        registry.context<Project>().assetIndex.get(level.tilemapId);
    const std::string path = indexPath ? fileSystemPath(*indexPath) : std::string();
    for (const TilemapLayer& layer : tilemap.layers) {
        const auto tilesetSize = [&](const Uuid& tileset) {
            if (indexPath && registry.context<TextureRegistry>().find(tileset) == nullptr) {
                logTileOfUnknownTileset(path, layer.name, tileset);
            }
            // An unknown tileset ends the program here, with the lookup's line.
            const Texture2D texture = getTextureById(registry, tileset);
            return Vector2{static_cast<float>(texture.width), static_cast<float>(texture.height)};
        };
        if (!tilesLieInTheirTilesets(layer, tilemap.tileSize, tilesetSize)) {
            if (indexPath) {
                logTileOutsideTileset(path, layer.name);
            }
            logLevelLoadFailed(Error::InvalidLevel);
            exitWithoutTeardown(statusBakeFailed);
        }
    }
}

int largestTextureSide() {
    if (!IsWindowReady()) {
        return std::numeric_limits<int>::max();
    }
    // rlgl reads the limit only to print it; the driver's own query is
    // reached through the loader rlgl was set up with.
    constexpr unsigned int maxTextureSizeQuery = 0x0D33; // GL_MAX_TEXTURE_SIZE
    using GetIntegerv = void (*)(unsigned int, int*);
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(rlGetProcAddress("glGetIntegerv"));
    int side = 0;
    if (getIntegerv != nullptr) {
        getIntegerv(maxTextureSizeQuery, &side);
    }
    if (side <= 0) {
        panic("the graphics driver gave no largest texture size");
    }
    return side;
}

std::pair<int, int> layerImageSize(Vector2 tileSize, const TilemapLayer& layer) {
    const LayerImageExtent extent = layerImageExtent(tileSize, layer.grid);
    return {static_cast<int>(extent.width), static_cast<int>(extent.height)};
}

namespace {

// The library's own drawing, tile by tile over a cleared image: for tiles
// of fractional size, whose cells the library places by truncation.
void drawTilesOneByOne(Image& canvas, Vector2 tileSize, const TilemapLayer& layer,
                       const std::function<const Image&(const Uuid&)>& tilesetImage) {
    const size_t bytes = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 4;
    if (bytes != 0) {
        std::memset(canvas.data, 0, bytes);
    }
    for (uint64_t x = 0; x < layer.grid.columns(); ++x) {
        for (uint64_t y = 0; y < layer.grid.rows(); ++y) {
            const Tile& tile = layer.tiles[y][x];
            if (!tile.source) {
                continue;
            }
            const Rectangle destination{static_cast<float>(x) * tileSize.x,
                                        static_cast<float>(y) * tileSize.y, tileSize.x, tileSize.y};
            ImageDraw(&canvas, tilesetImage(tile.source->tileset),
                      tilesetRectangle(tileSize, tile.source->gridPosition), destination, WHITE);
        }
    }
}

// One line of a tile's pixels over transparent black, as the library's
// alpha blending leaves them: a clear pixel stays transparent black, an
// opaque one is copied, and a partly clear one keeps its colour with an
// alpha one higher (the blend divides by 256 where 255 was meant).
void copyTileLine(const Color* from, Color* to, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Color pixel = from[i];
        if (pixel.a == 0) {
            pixel = transparentBlack;
        } else if (pixel.a != 255) {
            ++pixel.a;
        }
        to[i] = pixel;
    }
}

bool isComposedDirectly(const Image* tileset) {
    return tileset->format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}

} // namespace

// The next two are named outside the file's anonymous namespace, as types of
// members of `LayerComposition::Cells` must be.

// Where a cell's lines come from: the first line and the distance from one
// line to the next, in pixels; no first line for a cell left transparent
// black.
struct CellLines {
    const Color* first = nullptr;
    uint64_t stride = 0;
};

// The lines of every tile a layer uses, worked out once per distinct tile
// rather than once per cell: an opaque tile is read straight from its
// tileset, a clear one is a cleared cell, and any other is blended once into
// a block of its own.
class TileLines {
  public:
    TileLines(uint64_t tileWidth, uint64_t tileHeight) : tileWidth_(tileWidth), tileHeight_(tileHeight) {}

    // The tile whose top-left pixel is (x, y) in `tileset`.
    CellLines of(const Image* tileset, uint64_t x, uint64_t y) {
        const auto [found, added] = tiles_.try_emplace(Key{tileset, x, y});
        if (added) {
            found->second = classify(tileset, x, y);
        }
        const Entry& entry = found->second;
        if (entry.kind == Kind::blended) {
            return {blocks_[entry.block].get(), tileWidth_};
        }
        if (entry.kind == Kind::clear) {
            return {};
        }
        const auto width = static_cast<uint64_t>(tileset->width);
        return {static_cast<const Color*>(tileset->data) + y * width + x, width};
    }

  private:
    enum class Kind : uint8_t { opaque, clear, blended };
    struct Entry {
        Kind kind = Kind::opaque;
        size_t block = 0;
    };
    struct Key {
        const Image* tileset;
        uint64_t x;
        uint64_t y;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const void*>{}(key.tileset) ^ (key.x * 0x9E3779B97F4A7C15ULL) ^
                   (key.y * 0xC2B2AE3D27D4EB4FULL);
        }
    };

    Entry classify(const Image* tileset, uint64_t x, uint64_t y) {
        const auto width = static_cast<uint64_t>(tileset->width);
        const Color* first = static_cast<const Color*>(tileset->data) + y * width + x;
        bool opaque = true;
        bool clear = true;
        for (uint64_t line = 0; line < tileHeight_; ++line) {
            for (const Color* pixel = first + line * width; pixel != first + line * width + tileWidth_;
                 ++pixel) {
                opaque = opaque && pixel->a == 255;
                clear = clear && pixel->a == 0;
            }
        }
        if (opaque) {
            return {Kind::opaque, 0};
        }
        if (clear) {
            return {Kind::clear, 0};
        }
        auto block = std::make_unique<Color[]>(tileWidth_ * tileHeight_);
        for (uint64_t line = 0; line < tileHeight_; ++line) {
            copyTileLine(first + line * width, block.get() + line * tileWidth_, tileWidth_);
        }
        blocks_.push_back(std::move(block));
        return {Kind::blended, blocks_.size() - 1};
    }

    uint64_t tileWidth_;
    uint64_t tileHeight_;
    std::unordered_map<Key, Entry, KeyHash> tiles_;
    std::vector<std::unique_ptr<Color[]>> blocks_;
};

namespace {

void clearPixels(Color* first, uint64_t count) {
    static_assert(sizeof(Color) == 4);
    if (count == 0) {
        return; // a layer of no pixels has no buffer, and memset takes none
    }
    std::memset(first, 0, count * sizeof(Color)); // transparent black is all zero bytes
}

} // namespace

// Where each cell's lines come from, worked out once per layer: tiles of
// RGBA tilesets are copied with the blend's result over transparent black
// (cells never overlap, so nothing else lies under a tile), empty cells and
// the margin a fractional grid leaves are cleared, and the tiles of
// tilesets in other formats are left to the library's drawing afterwards,
// over their cleared cells.
struct LayerComposition::Cells {
    Cells(uint64_t cellWidth, uint64_t cellHeight) : tiles(cellWidth, cellHeight) {}

    uint64_t columns = 0;
    uint64_t rows = 0;
    uint64_t tileWidth = 0;
    uint64_t tileHeight = 0;
    std::vector<const Image*> sources;
    std::vector<CellLines> lines;
    TileLines tiles;
    bool otherFormats = false;
};

LayerComposition::LayerComposition(Vector2 tileSize, const TilemapLayer& layer, int width, int height,
                                   const std::function<const Image&(const Uuid&)>& tilesetImage)
    : tileSize_(tileSize), layer_(layer), width_(std::max(width, 0)), height_(std::max(height, 0)),
      tilesetImage_(tilesetImage) {
    const uint64_t columns = layer.grid.columns();
    const uint64_t rows = layer.grid.rows();
    const bool wholePixels = tileSize.x >= 1.0f && tileSize.y >= 1.0f &&
                             tileSize.x == std::floor(tileSize.x) && tileSize.y == std::floor(tileSize.y);
    const auto tileWidth = wholePixels ? static_cast<uint64_t>(tileSize.x) : 0;
    const auto tileHeight = wholePixels ? static_cast<uint64_t>(tileSize.y) : 0;
    if (!wholePixels || columns * tileWidth > static_cast<uint64_t>(width_) ||
        rows * tileHeight > static_cast<uint64_t>(height_)) {
        return; // drawn tile by tile
    }
    cells_ = std::make_unique<Cells>(tileWidth, tileHeight);
    Cells& cells = *cells_;
    cells.columns = columns;
    cells.rows = rows;
    cells.tileWidth = tileWidth;
    cells.tileHeight = tileHeight;
    // Each cell's tileset, asked for in the drawing's order: column by
    // column; and where its lines come from.
    cells.sources.assign(columns * rows, nullptr);
    cells.lines.assign(columns * rows, CellLines{});
    for (uint64_t x = 0; x < columns; ++x) {
        for (uint64_t y = 0; y < rows; ++y) {
            const Tile& tile = layer.tiles[y][x];
            if (!tile.source) {
                continue;
            }
            const Image* source = &tilesetImage(tile.source->tileset);
            cells.sources[y * columns + x] = source;
            if (isComposedDirectly(source)) {
                // The library's reading: the rectangle's corner truncated.
                const Rectangle from = tilesetRectangle(tileSize, tile.source->gridPosition);
                cells.lines[y * columns + x] =
                    cells.tiles.of(source, static_cast<uint64_t>(static_cast<int>(from.x)),
                                   static_cast<uint64_t>(static_cast<int>(from.y)));
            } else {
                cells.otherFormats = true;
            }
        }
    }
}

LayerComposition::~LayerComposition() = default;

bool LayerComposition::composedLineByLine() const {
    return cells_ && !cells_->otherFormats;
}

void LayerComposition::composeLines(Color* out, uint64_t firstLine, uint64_t lineCount) const {
    const Cells& cells = *cells_;
    const auto width = static_cast<uint64_t>(width_);
    const uint64_t tiledLines = cells.rows * cells.tileHeight;
    for (uint64_t imageLine = firstLine; imageLine < firstLine + lineCount; ++imageLine, out += width) {
        if (imageLine >= tiledLines) {
            clearPixels(out, width);
            continue;
        }
        const CellLines* row = cells.lines.data() + imageLine / cells.tileHeight * cells.columns;
        const uint64_t line = imageLine % cells.tileHeight;
        uint64_t x = 0;
        while (x < cells.columns) {
            if (row[x].first != nullptr) {
                std::memcpy(out + x * cells.tileWidth, row[x].first + line * row[x].stride,
                            cells.tileWidth * sizeof(Color));
                ++x;
                continue;
            }
            uint64_t end = x + 1;
            while (end < cells.columns && row[end].first == nullptr) {
                ++end;
            }
            clearPixels(out + x * cells.tileWidth, (end - x) * cells.tileWidth);
            x = end;
        }
        clearPixels(out + cells.columns * cells.tileWidth, width - cells.columns * cells.tileWidth);
    }
}

void LayerComposition::composeInto(Image& canvas) const {
    if (!cells_) {
        drawTilesOneByOne(canvas, tileSize_, layer_, tilesetImage_);
        return;
    }
    composeLines(static_cast<Color*>(canvas.data), 0, static_cast<uint64_t>(height_));
    if (!cells_->otherFormats) {
        return;
    }
    const Cells& cells = *cells_;
    for (uint64_t x = 0; x < cells.columns; ++x) {
        for (uint64_t y = 0; y < cells.rows; ++y) {
            const Image* source = cells.sources[y * cells.columns + x];
            if (source && !isComposedDirectly(source)) {
                const Rectangle destination{static_cast<float>(x) * tileSize_.x,
                                            static_cast<float>(y) * tileSize_.y, tileSize_.x, tileSize_.y};
                ImageDraw(&canvas, *source,
                          tilesetRectangle(tileSize_, layer_.tiles[y][x].source->gridPosition), destination,
                          WHITE);
            }
        }
    }
}

void composeTilemapLayerInto(Image& canvas, Vector2 tileSize, const TilemapLayer& layer,
                             const std::function<const Image&(const Uuid&)>& tilesetImage) {
    LayerComposition(tileSize, layer, canvas.width, canvas.height, tilesetImage).composeInto(canvas);
}

Image composeTilemapLayer(Vector2 tileSize, const TilemapLayer& layer,
                          const std::function<const Image&(const Uuid&)>& tilesetImage) {
    const auto [width, height] = layerImageSize(tileSize, layer);
    const size_t bytes =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    // Allocated as the library allocates, for UnloadImage to free.
    Image composed{std::malloc(std::max<size_t>(bytes, 1)), width, height, 1,
                   PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    if (composed.data == nullptr) {
        panic("out of memory composing a layer image");
    }
    composeTilemapLayerInto(composed, tileSize, layer, tilesetImage);
    return composed;
}

Image LayerCanvas::imageOf(int width, int height) {
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (count > capacity_) {
        // Left uninitialised: the composition writes every pixel.
        pixels_.reset(new Color[count]);
        capacity_ = count;
    }
    return Image{pixels_.get(), width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
}

namespace {

// The lines of a layer composed and uploaded at a time: small enough to stay
// in the processor's cache between the two, large enough that the driver is
// called a few times per layer rather than once per line.
constexpr size_t layerBandBytes = size_t{256} << 10;

// `composition` of a `width` x `height` layer into `texture`, band by band
// through the kept canvas, which need hold no more than one band.
void uploadInBands(Registry& registry, const LayerComposition& composition, Texture2D texture) {
    const auto width = static_cast<uint64_t>(texture.width);
    const auto height = static_cast<uint64_t>(texture.height);
    const uint64_t bandLines = std::clamp<uint64_t>(layerBandBytes / (width * sizeof(Color)), 1, height);
    const Image band = layerCanvas(registry).imageOf(texture.width, static_cast<int>(bandLines));
    for (uint64_t first = 0; first < height; first += bandLines) {
        const uint64_t lines = std::min(bandLines, height - first);
        composition.composeLines(static_cast<Color*>(band.data), first, lines);
        UpdateTextureRec(
            texture,
            Rectangle{0.0f, static_cast<float>(first), static_cast<float>(width), static_cast<float>(lines)},
            band.data);
    }
}

} // namespace

Texture2D bakeTilemapLayer(Registry& registry, Vector2 tileSize, const TilemapLayer& layer,
                           int32_t drawIndex) {
    TilesetImages tilesets;
    const auto [width, height] = layerImageSize(tileSize, layer);
    const LayerComposition composition(
        tileSize, layer, width, height,
        [&](const Uuid& tileset) -> const Image& { return tilesets.imageOf(registry, tileset); });
    const std::optional<Texture2D> spare = spareLayerTextures(registry).take(width, height);
    Texture2D texture{};
    if (composition.composedLineByLine() && width > 0 && height > 0) {
        // Made without pixels: the bands write every one.
        texture = spare
                      ? *spare
                      : Texture2D{rlLoadTexture(nullptr, width, height, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1),
                                  width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
        if (IsTextureValid(texture)) {
            uploadInBands(registry, composition, texture);
        }
    } else {
        Image composed = layerCanvas(registry).imageOf(width, height);
        composition.composeInto(composed);
        if (spare) {
            UpdateTexture(*spare, composed.data);
            texture = *spare;
        } else {
            texture = LoadTextureFromImage(composed);
        }
    }
    if (!IsTextureValid(texture)) {
        logImageToTextureFailed(Error::LoadTexture);
        exitWithoutTeardown(statusBakeFailed);
    }
    tilesets.release();
    createLayerEntity(registry, texture, drawIndex);
    return texture;
}

namespace {

uint64_t pixelsOf(int width, int height) {
    return static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
}

bool isSpareOf(const Texture2D& texture, int width, int height) {
    return texture.width == width && texture.height == height && texture.mipmaps == 1 &&
           texture.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
}

} // namespace

void SpareLayerTextures::makeRoomFor(std::span<const std::pair<int, int>> sizes) {
    uint64_t held = 0;
    for (const auto& [width, height] : sizes) {
        held += pixelsOf(width, height);
    }
    roomPixels_ = std::max(roomPixels_, held);
    // The spares the level's layers take, then the others while they fit,
    // the most recent first.
    std::vector<bool> kept(textures_.size(), false);
    for (const auto& [width, height] : sizes) {
        for (size_t i = textures_.size(); i-- > 0;) {
            if (!kept[i] && isSpareOf(textures_[i], width, height)) {
                kept[i] = true;
                break;
            }
        }
    }
    for (size_t i = textures_.size(); i-- > 0;) {
        const uint64_t pixels = pixelsOf(textures_[i].width, textures_[i].height);
        if (!kept[i] && held + pixels <= roomPixels_) {
            kept[i] = true;
            held += pixels;
        }
    }
    std::vector<Texture2D> staying;
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (kept[i]) {
            staying.push_back(textures_[i]);
        } else {
            UnloadTexture(textures_[i]);
        }
    }
    textures_ = std::move(staying);
}

std::optional<Texture2D> SpareLayerTextures::take(int width, int height) {
    for (size_t i = textures_.size(); i-- > 0;) {
        if (isSpareOf(textures_[i], width, height)) {
            const Texture2D texture = textures_[i];
            textures_.erase(textures_.begin() + static_cast<std::ptrdiff_t>(i));
            return texture;
        }
    }
    return std::nullopt;
}

void SpareLayerTextures::unloadAll() {
    for (const Texture2D& texture : textures_) {
        UnloadTexture(texture);
    }
    textures_.clear();
}

void keepSpareLayerTextures(Registry& registry, std::span<const Texture2D> textures) {
    SpareLayerTextures& spares = spareLayerTextures(registry);
    for (const Texture2D& texture : textures) {
        spares.keep(texture);
    }
}

void keepSpareLayerTexturesFor(Registry& registry, const Tilemap& tilemap) {
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(tilemap.layers.size());
    for (const TilemapLayer& layer : tilemap.layers) {
        sizes.push_back(layerImageSize(tilemap.tileSize, layer));
    }
    spareLayerTextures(registry).makeRoomFor(sizes);
}

void unloadSpareLayerTextures(Registry& registry) {
    if (registry.hasContext<SpareLayerTextures>()) {
        registry.context<SpareLayerTextures>().unloadAll();
    }
}

void createLayerEntity(Registry& registry, Texture2D texture, int32_t drawIndex) {
    const Entity entity = registry.create();
    registry.add(entity, DrawLayerComponent{.layer = static_cast<uint32_t>(drawIndex),
                                            .order = nextDrawOrder(registry)});
    registry.add(entity, TextureComponent{.texture = texture});
    const BodyDef definition{
        .shape = rectangleShape({static_cast<float>(texture.width), static_cast<float>(texture.height)}),
        .density = 0.0f,
        .restitution = 0.0f,
        .isStatic = true,
        .collides = false,
    };
    registry.context<PhysicsWorld>().addBody(entity, {0.0f, 0.0f}, 1.0f, definition);
}

void logImageToTextureFailed(Error error) {
    logError("Could not convert image to texture: {}", error);
}

void logTextureToImageFailed(Error error) {
    logError("Could not load image from texture: {}", error);
}

} // namespace zvz
