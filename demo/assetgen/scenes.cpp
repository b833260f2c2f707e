#include "assetgen/scenes.hpp"

#include "assetgen/asset-id.hpp"
#include "assetgen/level-map.hpp"

#include <optional>
#include <rapidjson/writer.h>

namespace zvz::demo {
namespace {

// The scenes of the demo, the first being the one the game starts in.
const std::vector<std::string> sceneNames = {"village"};

constexpr int tileSize = 16;

struct CharacterType {
    const char* name;
    float width;
};

// The game takes the characters' hitboxes from its own table; the files
// carry the same sizes.
constexpr CharacterType characterTypes[] = {
    {"elder", 16.0f}, {"quillkin", 24.0f}, {"crafter", 24.0f}, {"wizard", 24.0f}};

std::string scenePath(const std::string& name) {
    return "scenes/" + name + ".scene.json";
}
std::string levelPath(const std::string& name) {
    return "levels/" + name + ".level.json";
}

// The height of the body an entity of this kind gets, for standing it on the
// floor below its marker.
float bodyHeight(const std::string& kind) {
    if (kind == "entrance") {
        return 28.0f; // the player
    }
    if (kind == "character") {
        return 32.0f;
    }
    if (kind == "smallGem") {
        return 10.0f;
    }
    if (kind == "blueberry" || kind == "raspberry") {
        return 12.0f;
    }
    fail("the entity kind \"{}\" is not known to the scene converter", kind);
}

void writeLevel(ProjectOutput& output, const SceneMap& map, const Uuid& levelId) {
    const Uuid tileset = descriptionId("texture", "textures/tileset-initial.png");
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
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
        writeId(writer, nameId("demo/" + map.name + "/layer/" + layer.name));
        writer.Key("name");
        writer.String(layer.name.c_str());
        writer.Key("grid");
        grid(map.columns, map.rows);
        writer.Key("tiles");
        writer.StartArray();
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
                    writer.Int(tile->column);
                    writer.Int(tile->row);
                    writer.EndArray();
                    writer.EndObject();
                } else {
                    writer.Null();
                }
                // Read by the game but without effect: solidity follows the tileset position.
                writer.Key("isSolid");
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

void writeEntityType(JsonWriter& writer, const PlacedEntity& entity, const CharacterTypes& characters) {
    writer.StartObject();
    if (entity.kind == "entrance") {
        writeKey(writer, "entrance");
        writer.StartObject();
        writeKey(writer, "key");
        writeString(writer, entity.argument);
        writeKey(writer, "scale");
        writePair(writer, 1, 1);
        writer.EndObject();
    } else if (entity.kind == "character") {
        const auto type = characters.find(entity.argument);
        if (type == characters.end()) {
            fail("\"{}\" is not a character", entity.argument);
        }
        writeKey(writer, "custom");
        writer.StartObject();
        writeKey(writer, "entityTypeId");
        writeId(writer, type->second);
        writeKey(writer, "properties");
        writer.StartObject();
        writer.EndObject();
        writer.EndObject();
    } else {
        writeKey(writer, entity.kind);
        writer.StartObject();
        writer.EndObject();
    }
    writer.EndObject();
}

Uuid writeScene(ProjectOutput& output, const std::filesystem::path& folder, const std::string& name,
                const CharacterTypes& characters) {
    const SceneMap map = readSceneMap(folder / (name + ".map"));
    const Uuid sceneId = nameId(scenePath(name));
    const Uuid levelId = nameId(levelPath(name));
    writeLevel(output, map, levelId);

    // The level is centred on the world origin; y grows downwards.
    const float width = static_cast<float>(map.columns * tileSize);
    const float height = static_cast<float>(map.rows * tileSize);
    JsonDocument json;
    auto& writer = json.writer;
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, sceneId);
    writeKey(writer, "version");
    writer.Int(1);
    writeKey(writer, "entities");
    writer.StartArray();

    writer.StartObject();
    writeKey(writer, "id");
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

    for (const auto& entity : placedEntities(map)) {
        // Standing on the floor below its marker, centred on the marker's column.
        const float x = static_cast<float>(entity.column * tileSize + tileSize / 2) - width / 2.0f;
        const float floor = static_cast<float>((entity.row + 1) * tileSize) - height / 2.0f;
        const float y = floor - bodyHeight(entity.kind) / 2.0f;
        writer.StartObject();
        writeKey(writer, "id");
        writeId(writer, nameId("demo/" + name + "/" + entity.name));
        writeKey(writer, "type");
        writeEntityType(writer, entity, characters);
        writeKey(writer, "position");
        writePair(writer, x, y);
        writeKey(writer, "scale");
        writePair(writer, 1, 1);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    output.writeText(scenePath(name), json.text.GetString());
    output.index(sceneId, scenePath(name));
    return sceneId;
}

} // namespace

CharacterTypes writeCharacterTypes(ProjectOutput& output) {
    CharacterTypes types;
    for (const auto& character : characterTypes) {
        const std::string path = std::string("entity-types/") + character.name + ".entity-type.json";
        const Uuid id = nameId(path);
        JsonDocument json;
        json.writer.StartObject();
        writeKey(json.writer, "id");
        writeId(json.writer, id);
        writeKey(json.writer, "name");
        writeString(json.writer, character.name);
        writeKey(json.writer, "hitboxSize");
        writePair(json.writer, character.width, 32);
        writeKey(json.writer, "hitboxOrigin");
        writePair(json.writer, 0, 0);
        json.writer.EndObject();
        output.writeText(path, json.text.GetString());
        output.index(id, path);
        types.emplace(character.name, id);
    }
    return types;
}

Uuid writeScenes(ProjectOutput& output, const std::filesystem::path& scenesFolder,
                 const CharacterTypes& characters) {
    std::optional<Uuid> entry;
    for (const auto& name : sceneNames) {
        const Uuid id = writeScene(output, scenesFolder, name, characters);
        if (!entry) {
            entry = id;
        }
    }
    return *entry;
}

} // namespace zvz::demo
