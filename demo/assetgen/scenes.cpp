/*
 * Turns each text map of the scenes folder into a level file holding its tile layers and a scene
 * file holding a tilemap entity followed by the map's placed entities, and writes one entity-type
 * file for each row of a fixed table. writeEntityTypes returns the map from type name to file id,
 * and writeScenes passes it down to writeSceneEntity for each placed entity, so the types are
 * written first. Every id here is computed by nameId or descriptionId from a path or name string,
 * and each written file is indexed under its id. writeScenes returns the id of the first name in
 * sceneNames.
 */
#include "assetgen/scenes.hpp"

#include "assetgen/asset-id.hpp"
#include "assetgen/level-map.hpp"
#include "assetgen/scene-entities.hpp"

#include <optional>
#include <rapidjson/writer.h>

namespace zvz::demo {
namespace {

// The scenes of the demo, the first being the one the game starts in.
const std::vector<std::string> sceneNames = {"village", "wizard-house", "forest", "miniboss-arena",
                                             "forestboss-arena"};

// Pixels per tile on both axes, written once as the level's tileSize.
constexpr int tileSize = 16;

// One row of the type table: the type name and the hitbox width and height in pixels, in that
// order, as written into the type's file.
struct TypeOfEntity {
    const char* name;
    float width;
    float height;
};

// The game takes the characters' hitboxes from its own table; the files
// carry the same sizes. A klet and a door are also made through their type
// files, so that the custom road of the scene files is walked by the demo,
// with and without a record of properties.
constexpr TypeOfEntity entityTypes[] = {{"elder", 16.0f, 32.0f},
                                        {"quillkin", 24.0f, 32.0f},
                                        {"crafter", 24.0f, 32.0f},
                                        {"wizard", 24.0f, 32.0f},
                                        {"klet", 16.0f, 16.0f},
                                        {"doorHorizontal", 64.0f, 32.0f}};

// writeScene computes both the scene id and the level id from these path functions and file names,
// so an id and its file stay in step.
std::string scenePath(const std::string& name) {
    return "scenes/" + name + ".scene.json";
}
std::string levelPath(const std::string& name) {
    return "levels/" + name + ".level.json";
}

// The level holds one tilemap of columns x rows and one layer for each entry of tileLayers(map);
// the file is indexed under the levelId that writeScene also puts into the scene's tilemap entity.
void writeLevel(ProjectOutput& output, const SceneMap& map, const Uuid& levelId) {
    // All tiles of every layer point at this single tileset, whose id is computed from the asset
    // kind and path rather than looked up.
    const Uuid tileset = descriptionId("texture", "textures/tileset-initial.png");
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    // Writes {"size": [columns, rows]}; the tilemap and every layer all use the map's own size.
    const auto grid = [&](int columns, int rows) {
        writer.StartObject();
        writer.Key("size");
        writer.StartArray();
        writer.Int(columns);
        writer.Int(rows);
        writer.EndArray();
        writer.EndObject();
    };
    writer.StartObject();
    writer.Key("tilemap");
    writer.StartObject();
    writer.Key("grid");
    grid(map.columns, map.rows);
    writer.Key("tileSize");
    writer.StartArray();
    writer.Int(tileSize);
    writer.Int(tileSize);
    writer.EndArray();
    writer.Key("layers");
    writer.StartArray();
    for (const auto& layer : tileLayers(map)) {
        writer.StartObject();
        writer.Key("id");
        // Layer ids are derived from the scene name and the layer name.
        writeId(writer, nameId("demo/" + map.name + "/layer/" + layer.name));
        writer.Key("name");
        writer.String(layer.name.c_str());
        writer.Key("grid");
        grid(map.columns, map.rows);
        writer.Key("tiles");
        writer.StartArray();
        // Rows are outer and columns inner, so the tiles array is row-major.
        for (const auto& row : layer.tiles) {
            writer.StartArray();
            for (const auto& tile : row) {
                writer.StartObject();
                writer.Key("source");
                if (tile) {
                    writer.StartObject();
                    writer.Key("tileset");
                    writeId(writer, tileset);
                    writer.Key("gridPosition");
                    writer.StartArray();
                    // Column and row of the tile inside the tileset image.
                    writer.Int(tile->column);
                    writer.Int(tile->row);
                    writer.EndArray();
                    writer.EndObject();
                } else {
                    writer.Null();
                }
                // Read by the game but without effect: solidity follows the tileset position.
                writer.Key("isSolid");
                // The check comes first, so an empty cell is written as not solid and is never
                // dereferenced.
                writer.Bool(tile && isSolidTile(*tile));
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    output.writeText(levelPath(map.name), text.GetString());
    output.index(levelId, levelPath(map.name));
}

// Reads folder/<name>.map and writes the level first, so the scene can refer to the level's id. It
// then writes the scene as version 1, with the tilemap entity at position 0,0 and scale 1 placed
// first in the entities array.
Uuid writeScene(ProjectOutput& output, const std::filesystem::path& folder, const std::string& name,
                const EntityTypes& types) {
    const SceneMap map = readSceneMap(folder / (name + ".map"));
    const Uuid id = sceneId(name);
    const Uuid levelId = nameId(levelPath(name));
    writeLevel(output, map, levelId);

    JsonDocument json;
    auto& writer = json.writer;
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, id);
    writeKey(writer, "version");
    writer.Int(1);
    writeKey(writer, "entities");
    writer.StartArray();

    writer.StartObject();
    writeKey(writer, "id");
    // The tilemap entity's id is derived from "demo/<name>/tilemap".
    writeId(writer, nameId("demo/" + name + "/tilemap"));
    writeKey(writer, "type");
    writer.StartObject();
    writeKey(writer, "tilemap");
    writer.StartObject();
    writeKey(writer, "tilemapId");
    writeId(writer, levelId);
    writer.EndObject();
    writer.EndObject();
    writeKey(writer, "position");
    writePair(writer, 0, 0);
    writeKey(writer, "scale");
    writePair(writer, 1, 1);
    writer.EndObject();

    // Entities are written into the same array in the order placedEntities gives. The types map
    // resolves the custom kinds.
    for (const auto& entity : placedEntities(map)) {
        writeSceneEntity(writer, map, entity, types);
    }
    writer.EndArray();
    writer.EndObject();
    output.writeText(scenePath(name), json.text.GetString());
    output.index(id, scenePath(name));
    return id;
}

} // namespace

// Writes entity-types/<name>.entity-type.json for each table row, with the hitbox origin at 0,0,
// and its id is derived from that path.
EntityTypes writeEntityTypes(ProjectOutput& output) {
    EntityTypes types;
    for (const auto& type : entityTypes) {
        const std::string path = std::string("entity-types/") + type.name + ".entity-type.json";
        const Uuid id = nameId(path);
        JsonDocument json;
        json.writer.StartObject();
        writeKey(json.writer, "id");
        writeId(json.writer, id);
        writeKey(json.writer, "name");
        writeString(json.writer, type.name);
        writeKey(json.writer, "hitboxSize");
        writePair(json.writer, type.width, type.height);
        writeKey(json.writer, "hitboxOrigin");
        writePair(json.writer, 0, 0);
        json.writer.EndObject();
        output.writeText(path, json.text.GetString());
        output.index(id, path);
        // If a name appeared twice, emplace would keep the first id. The table has none.
        types.emplace(type.name, id);
    }
    return types;
}

// sceneNames has five entries, so entry is set on the first pass and holds the village scene's id.
Uuid writeScenes(ProjectOutput& output, const std::filesystem::path& scenesFolder, const EntityTypes& types) {
    std::optional<Uuid> entry;
    for (const auto& name : sceneNames) {
        const Uuid id = writeScene(output, scenesFolder, name, types);
        if (!entry) {
            entry = id;
        }
    }
    return *entry;
}

} // namespace zvz::demo
