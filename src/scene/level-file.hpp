// A tilemap level file: the level's size in tiles, the pixel size of a tile,
// and its layers back to front, each a grid of tiles naming a tile of a
// tileset image. The `Level` context record holds the current scene's level
// from its loading until the scene is unloaded.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <raylib.h>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {

// A size in tiles: columns, rows. Where tiles are counted the value is
// truncated toward zero; the level's pixel size uses it unchanged.
struct TilemapGrid {
    Vector2 size{};

    uint64_t columns() const { return static_cast<uint64_t>(size.x); }
    uint64_t rows() const { return static_cast<uint64_t>(size.y); }

    static Result<TilemapGrid> parse(JsonReader& reader);
};

struct TileSource {
    Uuid tileset;         // the tileset texture's asset id
    Vector2 gridPosition; // column and row of the tile within the tileset

    // null (an empty cell) or a source object.
    static Result<std::optional<TileSource>> parseOptional(JsonReader& reader);
};

struct Tile {
    std::optional<TileSource> source; // absent: an empty cell
    bool isSolid = false;             // kept, without effect: solidity follows the tileset position

    // One layer's "tiles": rows top to bottom, tiles left to right.
    static Result<std::vector<std::vector<Tile>>> parseRows(JsonReader& reader);
};

struct TilemapLayer {
    Uuid id;
    std::string name;
    TilemapGrid grid; // the size of this layer's baked image
    std::vector<std::vector<Tile>> tiles;

    static Result<std::vector<TilemapLayer>> parseList(JsonReader& reader);
};

struct Tilemap {
    TilemapGrid grid;
    Vector2 tileSize{}; // pixels of one tile in the tileset and baked images
    std::vector<TilemapLayer> layers;

    static Result<Tilemap> parse(JsonReader& reader);
};

Result<void> readJsonValue(JsonReader& reader, TilemapGrid& grid);
Result<void> readJsonValue(JsonReader& reader, TileSource& source);
Result<void> readJsonValue(JsonReader& reader, Tile& tile);
Result<void> readJsonValue(JsonReader& reader, TilemapLayer& layer);
Result<void> readJsonValue(JsonReader& reader, Tilemap& tilemap);

// The current scene's level. Registered by the first `loadLevel`.
struct Level {
    static constexpr std::string_view typeName = "level.Level";

    Uuid tilemapId;
    Tilemap tilemap;
    uint32_t charactersLayer = 0; // the first layer named "Characters", else the layer count
    Vector2 size{};               // the grid size times 16 pixels
    std::vector<Texture2D> backgroundTextures;
    std::vector<Texture2D> foregroundTextures;
};

// The largest side, in pixels, of a layer's baked image.
inline constexpr float maxLayerImageSide = 2147483648.0f;
// The most pixels of a layer's baked image (256 MB of RGBA, a 16384 x 4096
// picture): a few huge tiles would otherwise ask the bake for gigabytes
// and hours of copying in a few bytes of level.
inline constexpr double maxLayerImagePixels = 67108864.0;

// A layer image's width and height in pixels, each the product of the tile
// size and the layer grid's size truncated as the bake truncates it. Kept
// in doubles, so that no tile size, however large, overflows them.
struct LayerImageExtent {
    double width = 0.0;
    double height = 0.0;
};

LayerImageExtent layerImageExtent(Vector2 tileSize, const TilemapGrid& grid);

// Whether an image of `extent` fits in a texture of at most
// `largestTextureSide` pixels a side.
bool fitsInTexture(LayerImageExtent extent, int largestTextureSide);

// The level file's document: {"tilemap": {...}}.
Result<Tilemap> readLevelDocument(JsonReader& reader);

// InvalidLevel unless every grid size is a finite count from 0 (the level's
// own at least 1) below 2^31, the level's grid at most 2^24 tiles, every
// layer image at most 2^26 pixels, the tile size is positive and finite,
// every layer image is smaller than 2^31 pixels on a side, and every layer's rows and tiles cover both the
// level's grid and its own. What the level build reads of a level that passes lies within its rows.
// Given the level's path, each fault logs a line that names the level and
// the fault.
Result<void> validateTilemap(const Tilemap& tilemap,
                             std::optional<std::string_view> levelPath = std::nullopt);

// The index of the first layer named "Characters", else the layer count.
uint32_t charactersLayerIndex(const Tilemap& tilemap);

// Reads the level file of `Level.tilemapId` (found through the project's
// asset index) into `Level.tilemap` and returns the index of the
// "Characters" layer. IdNotFound writes no line; a file that cannot be
// opened logs its line; a file that does not read logs the reader's report
// and a line naming the level; a level that breaks the rules above is
// InvalidLevel.
Result<uint32_t> loadLevel(Registry& registry);

// The level of the current `Scene`: the first "tilemap" entity's level is
// loaded, `Level.charactersLayer` and `Level.size` are set and the physics
// world gets the level bounds. Any failure ends the program with status 1
// after its lines, a layer whose image would not fit in a texture of
// `largestTextureSide()` pixels a side among them: the driver, asked for
// one, makes a black texture or ends the program inside itself. The driver
// is asked only for a layer larger than any driver holds.
void loadLevelOfScene(Registry& registry, const std::function<int()>& largestTextureSide);

// The side every driver the game runs on holds at the least (OpenGL 3.3's).
inline constexpr int guaranteedTextureSide = 1024;

// The physics world's level bounds: -Level.size / 2 to +Level.size / 2.
void setLevelBounds(Registry& registry);

// "Could not find tilemap id from scene"
void logTilemapIdNotFound();
// "Could not load level: error.<Name>"
void logLevelLoadFailed(Error error);
// "Could not load level "<path>": layer "<name>" is <width> x <height> pixels,
// larger than the graphics driver's largest texture of <side> x <side>"
void logLayerPastLargestTexture(std::string_view path, std::string_view layerName, LayerImageExtent extent,
                                int largestTextureSide);
// "Could not load level "<path>": tileSize [<x>, <y>] is not a positive size"
void logTileSizeNotASize(std::string_view path, Vector2 tileSize);
// "Could not load level "<path>": layer "<name>" is <width> x <height> pixels,
// larger than the largest layer image of 67108864 pixels, 2147483648 a side"
void logLayerPastLargestImage(std::string_view path, std::string_view layerName, LayerImageExtent extent);
// "Could not load level "<path>": layer "<name>" has a tile outside its tileset"
void logTileOutsideTileset(std::string_view path, std::string_view layerName);
// "Could not load level "<path>": the file does not read as a level"
void logLevelDoesNotRead(std::string_view path);
// "Could not load level "<path>": grid [<x>, <y>] is not a size of 1 to 16777216 tiles"
void logLevelGridNotASize(std::string_view path, Vector2 grid);
// "Could not load level "<path>": layer "<name>" has grid [<x>, <y>], which is not a size in tiles"
void logLayerGridNotASize(std::string_view path, std::string_view layerName, Vector2 grid);
// The grid a layer's rows fall short of: the level's own or the layer's.
enum class GridOf { level, layer };
// "Could not load level "<path>": layer "<name>" has no row <row>, which the
// level's grid [<x>, <y>] calls for" when the layer lacks the row, else
// "... layer "<name>" row <row> has fewer tiles than the level's grid [<x>,
// <y>] calls for"; "the layer's grid" where it is the layer's own. Rows
// count from 0 at the top.
void logLayerRowShort(std::string_view path, const TilemapLayer& layer, uint64_t row, GridOf whose,
                      Vector2 grid);
// "Could not load level "<path>": layer "<name>" has a tile of tileset <id>, which is not a loaded texture"
void logTileOfUnknownTileset(std::string_view path, std::string_view layerName, const Uuid& tileset);

} // namespace zvz
