#include "scene/layer-baking.hpp"

#include "assets/asset-lookup.hpp"
#include "assets/draw-layer.hpp"
#include "assets/sprite.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <tsl/ordered_map.h>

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
    const Tilemap& tilemap = registry.context<Level>().tilemap;
    const auto tilesetSize = [&](const Uuid& tileset) {
        const Texture2D texture = getTextureById(registry, tileset);
        return Vector2{static_cast<float>(texture.width), static_cast<float>(texture.height)};
    };
    for (const TilemapLayer& layer : tilemap.layers) {
        if (!tilesLieInTheirTilesets(layer, tilemap.tileSize, tilesetSize)) {
            logLevelLoadFailed(Error::InvalidLevel);
            exitWithoutTeardown(statusBakeFailed);
        }
    }
}

Image composeTilemapLayer(Vector2 tileSize, const TilemapLayer& layer,
                          const std::function<const Image&(const Uuid&)>& tilesetImage) {
    const uint64_t columns = layer.grid.columns();
    const uint64_t rows = layer.grid.rows();
    Image composed = GenImageColor(static_cast<int>(tileSize.x * layer.grid.size.x),
                                   static_cast<int>(tileSize.y * layer.grid.size.y), transparentBlack);
    for (uint64_t x = 0; x < columns; ++x) {
        for (uint64_t y = 0; y < rows; ++y) {
            const Tile& tile = layer.tiles[y][x];
            if (!tile.source) {
                continue;
            }
            const Rectangle destination{static_cast<float>(x) * tileSize.x,
                                        static_cast<float>(y) * tileSize.y, tileSize.x, tileSize.y};
            ImageDraw(&composed, tilesetImage(tile.source->tileset),
                      tilesetRectangle(tileSize, tile.source->gridPosition), destination, WHITE);
        }
    }
    return composed;
}

Texture2D bakeTilemapLayer(Registry& registry, Vector2 tileSize, const TilemapLayer& layer,
                           int32_t drawIndex) {
    TilesetImages tilesets;
    Image composed = composeTilemapLayer(
        tileSize, layer, [&](const Uuid& tileset) -> const Image& { return tilesets.imageOf(registry, tileset); });
    const Texture2D texture = LoadTextureFromImage(composed);
    if (!IsTextureValid(texture)) {
        logImageToTextureFailed(Error::LoadTexture);
        exitWithoutTeardown(statusBakeFailed);
    }
    UnloadImage(composed);
    tilesets.release();
    createLayerEntity(registry, texture, drawIndex);
    return texture;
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
