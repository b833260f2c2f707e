#include "assetgen/scene-entities.hpp"

#include "assetgen/asset-id.hpp"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

namespace zvz::demo {
namespace {

constexpr float tileSize = 16.0f;

struct Size {
    float columns = 1.0f;
    float rows = 1.0f;
};

struct Placement {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// What the generator knows of the entity while writing it: the map it comes
// from, its name there and its argument words.
struct EntityText {
    const SceneMap& map;
    const PlacedEntity& placed;
    std::vector<std::string> words;

    [[noreturn]] void refuse(std::string_view why) const {
        fail("{}: the entity {} ({} {}): {}", map.name, placed.name, placed.kind, placed.argument, why);
    }
    const std::string& word(size_t index) const {
        if (index >= words.size()) {
            refuse("too few arguments");
        }
        return words[index];
    }
    float number(size_t index) const {
        const std::string& text = word(index);
        try {
            size_t used = 0;
            const float value = std::stof(text, &used);
            if (used == text.size()) {
                return value;
            }
        } catch (const std::exception&) {
        }
        refuse("\"" + text + "\" is not a number");
    }
    Size size(size_t index) const {
        const std::string& text = word(index);
        const auto cross = text.find('x');
        try {
            if (cross != std::string::npos) {
                size_t usedColumns = 0;
                size_t usedRows = 0;
                const int columns = std::stoi(text.substr(0, cross), &usedColumns);
                const int rows = std::stoi(text.substr(cross + 1), &usedRows);
                if (usedColumns == cross && usedRows == text.size() - cross - 1 && columns > 0 && rows > 0) {
                    return {static_cast<float>(columns), static_cast<float>(rows)};
                }
            }
        } catch (const std::exception&) {
        }
        refuse("\"" + text + "\" is not a size in tiles such as 2x3");
    }
    std::string propertyName(std::string_view field) const {
        return "demo/" + map.name + "/" + placed.name + "/" + std::string(field);
    }
};

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream input(text);
    std::vector<std::string> words;
    for (std::string word; input >> word;) {
        words.push_back(word);
    }
    return words;
}

// The height of the body or area a kind gets, for standing it on the floor
// below its marker.
float standingHeight(const EntityText& entity) {
    const std::string& kind = entity.placed.kind;
    if (kind == "entrance" || kind == "exit") {
        return 28.0f; // the player's body
    }
    if (kind == "character" || kind == "activatedExit") {
        return 32.0f;
    }
    if (kind == "smallGem") {
        return 10.0f;
    }
    if (kind == "blueberry" || kind == "raspberry") {
        return 12.0f;
    }
    if (kind == "klet" || kind == "mossing" || kind == "custom" || kind == "spawner") {
        return 16.0f;
    }
    if (kind == "monsterWall") {
        return entity.size(0).rows * tileSize;
    }
    entity.refuse("the scene converter knows no such kind");
}

Placement place(const EntityText& entity) {
    // The level is centred on the world origin; y grows downwards.
    const float left = -static_cast<float>(entity.map.columns) * tileSize / 2.0f;
    const float top = -static_cast<float>(entity.map.rows) * tileSize / 2.0f;
    const float column = static_cast<float>(entity.placed.column);
    const float row = static_cast<float>(entity.placed.row);
    const std::string& kind = entity.placed.kind;
    if (kind == "cameraSettings") {
        const Size area = entity.size(0);
        return {left + (column + area.columns / 2.0f) * tileSize, top + (row + area.rows / 2.0f) * tileSize,
                area.columns, area.rows};
    }
    const float x = left + (column + 0.5f) * tileSize;
    const float floor = top + (row + 1.0f) * tileSize;
    Placement placement{x, floor - standingHeight(entity) / 2.0f};
    if (kind == "monsterWall") {
        // The wall's body is its scale in tiles.
        const Size wall = entity.size(0);
        placement.scaleX = wall.columns;
        placement.scaleY = wall.rows;
    } else if (kind == "activatedExit") {
        // The door's area is its scale in pixels.
        placement.scaleX = tileSize;
        placement.scaleY = 2.0f * tileSize;
    }
    return placement;
}

void writeEmpty(JsonWriter& writer) {
    writer.StartObject();
    writer.EndObject();
}

// A typed property record: {"id": ..., "property": {<kind>: <payload>}}, the
// payload written by `payload`.
template <class Payload>
void writeProperty(JsonWriter& writer, const Uuid& id, std::string_view kind, Payload payload) {
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, id);
    writeKey(writer, "property");
    writer.StartObject();
    writeKey(writer, kind);
    writer.StartObject();
    payload();
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();
}

void writeBooleanProperty(JsonWriter& writer, const Uuid& id, bool value) {
    writeProperty(writer, id, "boolean", [&] {
        writeKey(writer, "value");
        writer.Bool(value);
    });
}

void writeExit(JsonWriter& writer, const EntityText& entity) {
    const Size area = entity.size(2);
    writeKey(writer, "sceneId");
    writeId(writer, sceneId(entity.word(0)));
    writeKey(writer, "entranceKey");
    writeString(writer, entity.word(1));
    writeKey(writer, "scale");
    writePair(writer, area.columns, area.rows);
}

void writeActivatedExit(JsonWriter& writer, const EntityText& entity) {
    const std::string& scene = entity.word(0);
    const std::string& entrance = entity.word(1);
    writeKey(writer, "entrance");
    writeProperty(writer, nameId(entity.propertyName("entrance")), "entityReference", [&] {
        writeKey(writer, "sceneId");
        writeId(writer, sceneId(scene));
        writeKey(writer, "entityId");
        writeId(writer, sceneEntityId(scene, entrance));
    });
}

void writeSpawner(JsonWriter& writer, const EntityText& entity) {
    const float count = entity.number(1);
    if (count < 1.0f || count != static_cast<float>(static_cast<int>(count))) {
        entity.refuse("the count of spawns is not a whole number above zero");
    }
    writeKey(writer, "spawns");
    writer.StartArray();
    writer.StartObject();
    writeKey(writer, entity.word(0));
    writeEmpty(writer);
    writer.EndObject();
    writer.EndArray();
    writeKey(writer, "spawnType");
    writer.StartObject();
    writeKey(writer, "chest");
    writer.StartObject();
    writeKey(writer, "numberOfSpawns");
    writer.Int(static_cast<int>(count));
    writeKey(writer, "totalDuration");
    writer.Double(entity.number(2));
    writer.EndObject();
    writer.EndObject();
    // Due at once: the spawner throws its first pickup in the scene's first step.
    writeKey(writer, "nextSpawnAt");
    writer.Int(0);
}

void writeCameraSettings(JsonWriter& writer, const EntityText& entity) {
    const float zoomFactor = entity.number(1);
    const float priority = entity.number(2);
    if (!(zoomFactor > 0.0f) || priority < 0.0f ||
        priority != static_cast<float>(static_cast<int>(priority))) {
        entity.refuse("the zoom factor must be above zero and the priority a whole number");
    }
    std::vector<std::string> locked;
    if (entity.word(3) != "none") {
        std::istringstream sides(entity.word(3));
        for (std::string side; std::getline(sides, side, ',');) {
            locked.push_back(side);
        }
    }
    constexpr std::string_view sides[] = {"right", "top", "left", "bottom"};
    for (const auto& side : locked) {
        if (std::ranges::find(sides, side) == std::end(sides)) {
            entity.refuse("\"" + side + "\" is not a side (right, top, left, bottom)");
        }
    }
    writeKey(writer, "enabled");
    writeBooleanProperty(writer, nameId(entity.propertyName("enabled")), true);
    writeKey(writer, "locked");
    writeProperty(writer, nameId(entity.propertyName("locked")), "object", [&] {
        for (const std::string_view side : sides) {
            writeKey(writer, side);
            writeBooleanProperty(writer, nameId(entity.propertyName("locked/" + std::string(side))),
                                 std::ranges::find(locked, side) != locked.end());
        }
    });
    writeKey(writer, "priority");
    writeProperty(writer, nameId(entity.propertyName("priority")), "integer", [&] {
        writeKey(writer, "value");
        writer.Int(static_cast<int>(priority));
    });
    writeKey(writer, "zoomFactor");
    writeProperty(writer, nameId(entity.propertyName("zoomFactor")), "float", [&] {
        writeKey(writer, "value");
        writer.Double(zoomFactor);
    });
}

void writeCustom(JsonWriter& writer, const EntityText& entity, const EntityTypes& types) {
    const auto type = types.find(entity.word(0));
    if (type == types.end()) {
        entity.refuse("no entity type of that name is written");
    }
    writeKey(writer, "entityTypeId");
    writeId(writer, type->second);
    writeKey(writer, "properties");
    writeEmpty(writer);
}

void writeType(JsonWriter& writer, const EntityText& entity, const EntityTypes& types) {
    const std::string& kind = entity.placed.kind;
    writer.StartObject();
    if (kind == "character" || kind == "custom") {
        writeKey(writer, "custom");
        writer.StartObject();
        writeCustom(writer, entity, types);
        writer.EndObject();
    } else if (kind == "entrance") {
        writeKey(writer, "entrance");
        writer.StartObject();
        writeKey(writer, "key");
        writeString(writer, entity.word(0));
        writeKey(writer, "scale");
        writePair(writer, 1, 1);
        writer.EndObject();
    } else {
        writeKey(writer, kind);
        writer.StartObject();
        if (kind == "exit") {
            writeExit(writer, entity);
        } else if (kind == "activatedExit") {
            writeActivatedExit(writer, entity);
        } else if (kind == "spawner") {
            writeSpawner(writer, entity);
        } else if (kind == "cameraSettings") {
            writeCameraSettings(writer, entity);
        }
        writer.EndObject();
    }
    writer.EndObject();
}

// The entity's own id: derived from its name, or the fixed id the game
// addresses it by (an activated exit's third word).
Uuid entityId(const EntityText& entity) {
    if (entity.placed.kind == "activatedExit" && entity.words.size() > 2) {
        return fixedId(entity.words[2]);
    }
    return sceneEntityId(entity.map.name, entity.placed.name);
}

} // namespace

Uuid sceneId(const std::string& sceneName) {
    return nameId("scenes/" + sceneName + ".scene.json");
}

Uuid sceneEntityId(const std::string& sceneName, const std::string& entityName) {
    return nameId("demo/" + sceneName + "/" + entityName);
}

void writeSceneEntity(JsonWriter& writer, const SceneMap& map, const PlacedEntity& placed,
                      const EntityTypes& types) {
    const EntityText entity{map, placed, splitWords(placed.argument)};
    const Placement placement = place(entity);
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, entityId(entity));
    writeKey(writer, "type");
    writeType(writer, entity, types);
    writeKey(writer, "position");
    writePair(writer, placement.x, placement.y);
    writeKey(writer, "scale");
    writePair(writer, placement.scaleX, placement.scaleY);
    writer.EndObject();
}

} // namespace zvz::demo
