// A scene as a person writes it: three text maps of one character a tile
// (background decoration, solid ground with ladders and entity markers, and
// foreground decoration) and a table naming the entity markers. This turns
// it into tile layers, choosing the right edge and corner tiles from each
// tile's neighbours, and into a list of placed entities.
#pragma once

#include "assetgen/tileset.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvz::demo {

struct MarkerKind {
    char symbol = 0;
    std::string name; // entities are named "<name>", or "<name>-<n>" when the marker is used more than once
    std::string kind;
    std::string argument;
};

struct SceneMap {
    std::string name;
    int columns = 0;
    int rows = 0;
    std::vector<std::string> back;
    std::vector<std::string> ground;
    std::vector<std::string> front;
    std::vector<MarkerKind> markers;
};

// Stops the generator with the file and line of the first fault.
SceneMap readSceneMap(const std::filesystem::path& file);

struct TileLayer {
    std::string name;
    std::vector<std::vector<std::optional<TilePosition>>> tiles; // rows, then columns
};

// "Back" (the sky with the backdrops laid over it), "Ladders", "Ground",
// "Characters", back to front. Terrain
// (on "Ground") is only ever placed on solid tileset positions, ladders (on
// "Ladders") on ladder positions and decoration on neither.
std::vector<TileLayer> tileLayers(const SceneMap& map);

struct PlacedEntity {
    std::string name;
    std::string kind;
    std::string argument;
    int column = 0;
    int row = 0;
};

// In reading order, row by row.
std::vector<PlacedEntity> placedEntities(const SceneMap& map);

} // namespace zvz::demo
