#include "scene/level-file.hpp"

#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/json-values.hpp"
#include "assets/project.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"
#include "scene/common-tile.hpp"
#include "scene/scene-file.hpp"

#include <cmath>
#include <optional>

namespace zvz {
namespace {

constexpr std::string_view charactersLayerName = "Characters";
constexpr float maxGridCount = 2147483648.0f;
// The solid-tile grid holds a cell for each tile of the level's grid. With
// layers, their rows bound it by the file's size; a level without layers
// would otherwise name billions of cells in a few bytes. 4096 x 4096 tiles
// is far past any level a person draws.
constexpr uint64_t maxLevelCells = uint64_t{1} << 24;

// A grid counts whole tiles: a level half a tile wider than its tiles would
// have no tile to draw or stand on there.
bool isCount(float value) {
    return std::isfinite(value) && value >= 0.0f && value < maxGridCount && std::trunc(value) == value;
}

bool isUsableGrid(const TilemapGrid& grid) {
    return isCount(grid.size.x) && isCount(grid.size.y);
}

// The first of `grid`'s rows that `tiles` lacks or holds fewer than the
// grid's columns of, or none. Rows past the last one there are never
// looked at, so a grid of billions of rows costs no more than the rows
// the file holds.
std::optional<uint64_t> firstShortRow(const std::vector<std::vector<Tile>>& tiles, const TilemapGrid& grid) {
    for (uint64_t y = 0; y < grid.rows(); ++y) {
        if (y >= tiles.size() || tiles[y].size() < grid.columns()) {
            return y;
        }
    }
    return std::nullopt;
}

// A layer's rows, each tile of the common shape read from the reader's
// bytes directly (common-tile.hpp). Rows grown tile by tile would allocate,
// move and touch about twice the memory they end in, so each row is read
// into room for as many tiles as the row before it: a row as long as that
// one (nearly every row) is kept as read, any other is copied out at its
// exact size.
Result<void> readTileRows(JsonReader& reader, std::vector<std::vector<Tile>>& rows) {
    rows.clear();
    return readJsonArray(reader, [&](JsonReader& rowReader) -> Result<void> {
        std::vector<Tile> row;
        row.reserve(rows.empty() ? 0 : rows.back().size());
        const Result<void> read = readJsonArray(rowReader, [&](JsonReader& tileReader) -> Result<void> {
            Tile& tile = row.emplace_back();
            if (const size_t length = readCommonTile(tileReader.peekedValueBytes(commonTileNesting), tile);
                length > 0) {
                tileReader.takeCheckedValue(length);
                return {};
            }
            return readJsonValue(tileReader, tile);
        });
        if (!read) {
            return read;
        }
        if (row.size() == row.capacity()) {
            rows.push_back(std::move(row));
        } else {
            rows.emplace_back(row.begin(), row.end());
        }
        return {};
    });
}

} // namespace

Result<void> readJsonValue(JsonReader& reader, TilemapGrid& grid) {
    return readJsonObject(reader, {jsonField("size", grid.size)});
}

Result<void> readJsonValue(JsonReader& reader, TileSource& source) {
    return readJsonObject(
        reader, {jsonField("tileset", source.tileset), jsonField("gridPosition", source.gridPosition)});
}

Result<void> readJsonValue(JsonReader& reader, Tile& tile) {
    return readJsonObject(reader, {jsonField("source", tile.source), jsonField("isSolid", tile.isSolid)});
}

Result<void> readJsonValue(JsonReader& reader, TilemapLayer& layer) {
    return readJsonObject(
        reader, {jsonField("id", layer.id), jsonField("name", layer.name), jsonField("grid", layer.grid),
                 jsonField("tiles",
                           [&](JsonReader& tilesReader) { return readTileRows(tilesReader, layer.tiles); })});
}

Result<void> readJsonValue(JsonReader& reader, Tilemap& tilemap) {
    return readJsonObject(reader, {jsonField("grid", tilemap.grid), jsonField("tileSize", tilemap.tileSize),
                                   jsonField("layers", tilemap.layers)});
}

Result<TilemapGrid> TilemapGrid::parse(JsonReader& reader) {
    return readJsonRecord<TilemapGrid>(reader);
}

Result<std::optional<TileSource>> TileSource::parseOptional(JsonReader& reader) {
    return readJsonRecord<std::optional<TileSource>>(reader);
}

Result<std::vector<std::vector<Tile>>> Tile::parseRows(JsonReader& reader) {
    std::vector<std::vector<Tile>> rows;
    if (Result<void> read = readTileRows(reader, rows); !read) {
        return std::unexpected(read.error());
    }
    return rows;
}

Result<std::vector<TilemapLayer>> TilemapLayer::parseList(JsonReader& reader) {
    return readJsonRecord<std::vector<TilemapLayer>>(reader);
}

Result<Tilemap> Tilemap::parse(JsonReader& reader) {
    return readJsonRecord<Tilemap>(reader);
}

Result<Tilemap> readLevelDocument(JsonReader& reader) {
    Tilemap tilemap;
    if (Result<void> read = readJsonObject(reader, {jsonField("tilemap", tilemap)}); !read) {
        return std::unexpected(read.error());
    }
    return tilemap;
}

LayerImageExtent layerImageExtent(Vector2 tileSize, const TilemapGrid& grid) {
    // The products in single precision as the bake forms them: a huge one
    // is an infinity there, never a wrapped integer.
    return {std::trunc(static_cast<double>(tileSize.x * grid.size.x)),
            std::trunc(static_cast<double>(tileSize.y * grid.size.y))};
}

bool fitsInTexture(LayerImageExtent extent, int largestTextureSide) {
    const double side = largestTextureSide;
    return extent.width <= side && extent.height <= side;
}

Result<void> validateTilemap(const Tilemap& tilemap, std::optional<std::string_view> levelPath) {
    const auto invalid = std::unexpected(Error::InvalidLevel);
    if (!isUsableGrid(tilemap.grid) || tilemap.grid.columns() == 0 || tilemap.grid.rows() == 0 ||
        tilemap.grid.columns() * tilemap.grid.rows() > maxLevelCells) {
        if (levelPath) {
            logLevelGridNotASize(*levelPath, tilemap.grid.size);
        }
        return invalid;
    }
    const Vector2 tileSize = tilemap.tileSize;
    if (!(std::isfinite(tileSize.x) && std::isfinite(tileSize.y) && tileSize.x > 0.0f && tileSize.y > 0.0f)) {
        if (levelPath) {
            logTileSizeNotASize(*levelPath, tileSize);
        }
        return invalid;
    }
    for (const TilemapLayer& layer : tilemap.layers) {
        if (!isUsableGrid(layer.grid)) {
            if (levelPath) {
                logLayerGridNotASize(*levelPath, layer.name, layer.grid.size);
            }
            return invalid;
        }
        // The baked image is truncated from these products.
        const double width = static_cast<double>(tileSize.x) * layer.grid.size.x;
        const double height = static_cast<double>(tileSize.y) * layer.grid.size.y;
        if (!(width < maxLayerImageSide && height < maxLayerImageSide &&
              width * height <= maxLayerImagePixels)) {
            if (levelPath) {
                logLayerPastLargestImage(*levelPath, layer.name, {width, height});
            }
            return invalid;
        }
        // Named by the grid that calls for the row: the level's grid reads
        // every layer's rows for the solid tiles, a layer's own for its image.
        for (const GridOf whose : {GridOf::level, GridOf::layer}) {
            const TilemapGrid& grid = whose == GridOf::level ? tilemap.grid : layer.grid;
            if (const std::optional<uint64_t> row = firstShortRow(layer.tiles, grid)) {
                if (levelPath) {
                    logLayerRowShort(*levelPath, layer, *row, whose, grid.size);
                }
                return invalid;
            }
        }
    }
    return {};
}

Result<uint32_t> loadLevel(Registry& registry) {
    if (!registry.hasContext<Level>()) {
        registry.setContext(Level{});
    }
    Level& level = registry.context<Level>();
    const std::optional<std::string_view> path = registry.context<Project>().assetIndex.get(level.tilemapId);
    if (!path) {
        return std::unexpected(Error::IdNotFound);
    }
    const std::string levelPath = fileSystemPath(*path);
    // Opened apart from the reading: a file that does not open is named by
    // its own line already, one that does not read only by the level's.
    Result<JsonFile> file = openJsonFileLogged(levelPath);
    if (!file) {
        return std::unexpected(file.error());
    }
    Result<Tilemap> tilemap = readJsonDocument(*file, readLevelDocument);
    if (!tilemap) {
        logLevelDoesNotRead(levelPath);
        return std::unexpected(tilemap.error());
    }
    if (Result<void> valid = validateTilemap(*tilemap, levelPath); !valid) {
        return std::unexpected(valid.error());
    }
    level.tilemap = std::move(*tilemap);
    return charactersLayerIndex(level.tilemap);
}

uint32_t charactersLayerIndex(const Tilemap& tilemap) {
    const auto& layers = tilemap.layers;
    for (uint32_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == charactersLayerName) {
            return i;
        }
    }
    return static_cast<uint32_t>(layers.size());
}

void loadLevelOfScene(Registry& registry, const std::function<int()>& largestTextureSide) {
    const Scene& scene = registry.context<Scene>();
    const auto tilemapEntity = std::ranges::find(scene.entities, EntityType::tilemap,
                                                 [](const SceneEntity& entity) { return entity.type.type; });
    if (tilemapEntity == scene.entities.end()) {
        logTilemapIdNotFound();
        exitWithoutTeardown(statusLoadFailed);
    }
    if (!registry.hasContext<Level>()) {
        registry.setContext(Level{});
    }
    registry.context<Level>().tilemapId = tilemapEntity->type.as<EntityTilemap>().tilemapId;
    const Result<uint32_t> charactersLayer = loadLevel(registry);
    if (!charactersLayer) {
        logLevelLoadFailed(charactersLayer.error());
        exitWithoutTeardown(statusLoadFailed);
    }
    Level& level = registry.context<Level>();
    // Refused here, before any texture of the level is made.
    std::optional<int> limit;
    for (const TilemapLayer& layer : level.tilemap.layers) {
        const LayerImageExtent extent = layerImageExtent(level.tilemap.tileSize, layer.grid);
        if (fitsInTexture(extent, guaranteedTextureSide)) {
            continue;
        }
        if (!limit) {
            limit = largestTextureSide();
        }
        if (!fitsInTexture(extent, *limit)) {
            const std::string path =
                fileSystemPath(*registry.context<Project>().assetIndex.get(level.tilemapId));
            logLayerPastLargestTexture(path, layer.name, extent, *limit);
            exitWithoutTeardown(statusLoadFailed);
        }
    }
    level.charactersLayer = *charactersLayer;
    level.size = {level.tilemap.grid.size.x * pixelsPerTile, level.tilemap.grid.size.y * pixelsPerTile};
    setLevelBounds(registry);
}

void setLevelBounds(Registry& registry) {
    registry.context<PhysicsWorld>().setLevelBounds(registry.context<Level>().size);
}

void logTilemapIdNotFound() {
    logError("Could not find tilemap id from scene");
}

void logLevelLoadFailed(Error error) {
    logError("Could not load level: {}", error);
}

void logLayerPastLargestTexture(std::string_view path, std::string_view layerName, LayerImageExtent extent,
                                int largestTextureSide) {
    logError("Could not load level \"{}\": layer \"{}\" is {} x {} pixels, larger than the graphics driver's "
             "largest texture of {} x {}",
             escapedForLine(path, LineValue::path), escapedForLine(layerName), extent.width, extent.height,
             largestTextureSide, largestTextureSide);
}

void logTileSizeNotASize(std::string_view path, Vector2 tileSize) {
    logError("Could not load level \"{}\": tileSize [{}, {}] is not a positive size",
             escapedForLine(path, LineValue::path), tileSize.x, tileSize.y);
}

void logLayerPastLargestImage(std::string_view path, std::string_view layerName, LayerImageExtent extent) {
    logError(
        "Could not load level \"{}\": layer \"{}\" is {} x {} pixels, larger than the largest layer image of "
        "{} pixels, {} a side",
        escapedForLine(path, LineValue::path), escapedForLine(layerName), extent.width, extent.height,
        maxLayerImagePixels, static_cast<double>(maxLayerImageSide));
}

void logLevelDoesNotRead(std::string_view path) {
    logError("Could not load level \"{}\": the file does not read as a level",
             escapedForLine(path, LineValue::path));
}

void logLevelGridNotASize(std::string_view path, Vector2 grid) {
    logError("Could not load level \"{}\": grid [{}, {}] is not a size of 1 to {} tiles",
             escapedForLine(path, LineValue::path), grid.x, grid.y, maxLevelCells);
}

void logLayerGridNotASize(std::string_view path, std::string_view layerName, Vector2 grid) {
    logError("Could not load level \"{}\": layer \"{}\" has grid [{}, {}], which is not a size in tiles",
             escapedForLine(path, LineValue::path), escapedForLine(layerName), grid.x, grid.y);
}

void logLayerRowShort(std::string_view path, const TilemapLayer& layer, uint64_t row, GridOf whose,
                      Vector2 grid) {
    const std::string_view gridName = whose == GridOf::level ? "the level's" : "the layer's";
    if (row >= layer.tiles.size()) {
        logError("Could not load level \"{}\": layer \"{}\" has no row {}, which {} grid [{}, {}] calls for",
                 escapedForLine(path, LineValue::path), escapedForLine(layer.name), row, gridName, grid.x,
                 grid.y);
    } else {
        logError("Could not load level \"{}\": layer \"{}\" row {} has fewer tiles than {} grid [{}, {}] "
                 "calls for",
                 escapedForLine(path, LineValue::path), escapedForLine(layer.name), row, gridName, grid.x,
                 grid.y);
    }
}

void logTileOfUnknownTileset(std::string_view path, std::string_view layerName, const Uuid& tileset) {
    logError("Could not load level \"{}\": layer \"{}\" has a tile of tileset {}, which is not a loaded "
             "texture",
             escapedForLine(path, LineValue::path), escapedForLine(layerName), tileset);
}

void logTileOutsideTileset(std::string_view path, std::string_view layerName) {
    logError("Could not load level \"{}\": layer \"{}\" has a tile outside its tileset",
             escapedForLine(path, LineValue::path), escapedForLine(layerName));
}

} // namespace zvz
