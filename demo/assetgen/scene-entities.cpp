/*
 * Converts one entity placed on a scene map into its JSON scene record: id, typed "type" object,
 * position and scale. The entity's argument text is split into words. EntityText gives typed
 * access to them and ends the run with the map, entity and reason on any bad word. place turns the
 * marker's grid cell into world pixels; writeType then picks the JSON shape by kind. Kinds listed
 * in recordKinds get property records whose ids come from map, entity and field names, so each run
 * gives the same ids.
 */
#include "assetgen/scene-entities.hpp"

#include "assetgen/asset-id.hpp"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

namespace zvz::demo {
namespace {

// Pixels per map tile; every grid-to-world conversion multiplies by it.
constexpr float tileSize = 16.0f;

// Tile counts held as floats, ready for pixel arithmetic.
struct Size {
    float columns = 1.0f;
    float rows = 1.0f;
};

// World position in pixels and the scale written beside it; the scale defaults to 1 by 1.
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

    // The message carries the map, the entity's name, its kind and its raw argument, so the bad
    // marker can be found on the map.
    [[noreturn]] void refuse(std::string_view why) const {
        fail("{}: the entity {} ({} {}): {}", map.name, placed.name, placed.kind, placed.argument, why);
    }
    // An index past the last word ends the run instead of reading out of range.
    const std::string& word(size_t index) const {
        if (index >= words.size()) {
            refuse("too few arguments");
        }
        return words[index];
    }
    // The used count makes sure the whole word is a number: "3.5" gives 3.5, but "3.5px" stops
    // after 3 of its 5 characters and is refused. Parse exceptions fall through to the same
    // refusal.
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
    // Splits at the first 'x'. In "2x3", each side uses exactly its characters, giving 2 by 3.
    // "2x" throws on the empty right side, "0x3" fails the positive test, and "2x3x4" leaves "x4"
    // unread on the right, so all three are refused.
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
    // The value of a "<key>=<value>" word, if the entity has one.
    std::optional<std::string> keyed(std::string_view key) const {
        // Returns the first match. "idx=1" does not match key "id" because the character after the
        // key must be '='. A bare "id=" yields an empty value.
        for (const std::string& text : words) {
            if (text.size() > key.size() && text.starts_with(key) && text[key.size()] == '=') {
                return text.substr(key.size() + 1);
            }
        }
        return std::nullopt;
    }
    // A missing key ends the run and names the expected "<key>=<value>" form.
    std::string required(std::string_view key) const {
        auto value = keyed(key);
        if (!value) {
            refuse("it needs " + std::string(key) + "=<value>");
        }
        return *value;
    }
    // For example, map "forest", entity "door1" and field "initialState" give
    // "demo/forest/door1/initialState". This extends the entity's own id name, so property ids
    // never collide across entities.
    std::string propertyName(std::string_view field) const {
        return "demo/" + map.name + "/" + placed.name + "/" + std::string(field);
    }
};

// Splits on any whitespace; an empty argument gives no words.
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream input(text);
    std::vector<std::string> words;
    for (std::string word; input >> word;) {
        words.push_back(word);
    }
    return words;
}

// The body a kind gets, for standing it on the floor below its marker:
// its width and the distance from its position down to its feet.
struct Body {
    // Pixels across.
    float width;
    // Pixels from the position down to the floor.
    float feet;
};

struct KindBody {
    std::string_view kind;
    Body body;
};

// clang-format off
constexpr KindBody kindBodies[] = {
    {"entrance", {8, 14}}, {"exit", {8, 14}}, // the player's body
    {"character", {16, 16}}, {"activatedExit", {16, 16}},
    {"smallGem", {4, 5}}, {"blueberry", {12, 6}}, {"raspberry", {12, 6}},
    {"upgradeLens", {16, 8}}, {"fireStone", {16, 8}},
    {"klet", {16, 8}}, {"mossing", {16, 8}}, {"stening", {16, 8}}, {"irrbloss", {16, 8}},
    {"ondBlomma", {16, 8}}, {"testMonster1", {16, 8}}, {"testMonster2", {16, 8}},
    {"testFlyingMonster1", {16, 8}}, {"ancientGhost", {16, 8}}, {"barlingSpawner", {16, 8}},
    {"miniBoss", {16, 8}}, {"spawner", {16, 8}},
    {"barling", {4, 18}},          // its hitbox hangs below its position
    {"forestBossSpawn", {20, 16}}, // likewise
    {"forestBoss", {116, 58}},
    {"bush", {16, 16}},
    {"signal", {32, 16}}, {"toggle", {32, 16}}, {"timedToggle", {32, 16}}, {"delayDevice", {32, 16}},
    {"button", {32, 16}}, {"chest", {32, 16}},
    {"steeringWheel", {4, 2}},
    {"deviceExplosiveWall", {16, 16}}, {"destructibleTile", {16, 8}}, {"extendingBlockZ", {16, 8}},
    {"doorHorizontal", {64, 16}}, {"doorVertical", {32, 32}}, {"mover", {64, 16}},
};
// clang-format on

// A custom entity stands as the kind its type names; a character as a character.
std::string_view bodyKind(const EntityText& entity) {
    // A custom entity with no words is refused by word(0).
    return entity.placed.kind == "custom" ? std::string_view(entity.word(0)) : entity.placed.kind;
}

// A monster wall is built from its size word. For example, "2x3" gives width 32 and feet 24, which
// is half its 48-pixel height, so it stands centred above the floor. Any other kind comes from the
// table, and an unlisted kind is refused.
Body bodyOf(const EntityText& entity) {
    const std::string_view kind = bodyKind(entity);
    if (kind == "monsterWall") {
        const Size wall = entity.size(0);
        return {wall.columns * tileSize, wall.rows * tileSize / 2.0f};
    }
    for (const KindBody& known : kindBodies) {
        if (known.kind == kind) {
            return known.body;
        }
    }
    entity.refuse("the scene converter knows no such kind");
}

// Kinds whose marker is the top-left tile of an area given in tiles.
bool placedAsArea(std::string_view kind) {
    return kind == "cameraSettings" || kind == "fogOfWar" || kind == "enterAreaActivator";
}

// Worked example on a 20-by-10 map: left is -160 and top is -80. A chest (32 wide, 16 feet) at
// column 3, row 4 gets x = -160 + 48 + 16 = -112. Its floor is -80 + 5·16 = 0, so y = -16. A small
// gem, 4 wide, is centred instead: x = -160 + 3.5·16 = -104 and y = -5.
Placement place(const EntityText& entity) {
    // The level is centred on the world origin; y grows downwards.
    const float left = -static_cast<float>(entity.map.columns) * tileSize / 2.0f;
    const float top = -static_cast<float>(entity.map.rows) * tileSize / 2.0f;
    const float column = static_cast<float>(entity.placed.column);
    const float row = static_cast<float>(entity.placed.row);
    const std::string& kind = entity.placed.kind;
    if (placedAsArea(kind)) {
        const Size area = entity.size(0);
        // For example, a 2x3 area at column 3, row 4 has its centre at x = -160 + 4·16 = -96 and y
        // = -80 + 5.5·16 = 8.
        const Placement placement{left + (column + area.columns / 2.0f) * tileSize,
                                  top + (row + area.rows / 2.0f) * tileSize, area.columns, area.rows};
        if (kind == "cameraSettings") {
            return placement; // its area is its scale in tiles
        }
        // The fog's body and the activator's area are their scale in pixels.
        return {placement.x, placement.y, area.columns * tileSize, area.rows * tileSize};
    }
    if (kind == "point") {
        // Centre of the marker's cell.
        return {left + (column + 0.5f) * tileSize, top + (row + 0.5f) * tileSize};
    }
    // A body at least a tile wide starts at the marker's column and reaches
    // right; a narrower one is centred on it.
    const Body body = bodyOf(entity);
    const float x = body.width >= tileSize ? left + column * tileSize + body.width / 2.0f
                                           : left + (column + 0.5f) * tileSize;
    const float floor = top + (row + 1.0f) * tileSize;
    Placement placement{x, floor - body.feet};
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

// Writes {}.
void writeEmpty(JsonWriter& writer) {
    writer.StartObject();
    writer.EndObject();
}

// A typed property record: {"id": ..., "property": {<kind>: <payload>}}, the
// payload written by `payload`.
template <class Payload>
void writeProperty(JsonWriter& writer, const Uuid& id, std::string_view kind, Payload payload) {
    // payload runs between the braces of the kind's object, so it must write only key and value
    // pairs.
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

// The fields of the kinds configured by a property record, in the order the
// game's table lists them. Each is given on the map as "<field>=<value>":
// a list is comma-separated (an empty one is "<field>="), a reference names
// another entity of the same scene, and a text writes "_" for a space.
enum class Field { boolean, number, text, reference, references, texts };

struct FieldOf {
    std::string_view name;
    Field type;
};

struct KindFields {
    std::string_view kind;
    std::vector<FieldOf> fields;
};

// Built once, on first call. Field order here is the order the properties are written.
const std::vector<KindFields>& recordKinds() {
    static const std::vector<KindFields> kinds = {
        {"signal", {{"activates", Field::references}, {"initiallyOn", Field::boolean}}},
        {"toggle", {{"activates", Field::reference}, {"initialState", Field::boolean}}},
        {"timedToggle", {{"activates", Field::references}, {"time", Field::number}}},
        {"delayDevice", {{"activates", Field::references}, {"delay", Field::number}}},
        {"button", {{"activates", Field::reference}}},
        {"doorHorizontal", {{"initialState", Field::boolean}}},
        {"doorVertical", {{"initialState", Field::boolean}}},
        {"deviceExplosiveWall", {{"isFlipped", Field::boolean}, {"activates", Field::references}}},
        {"destructibleTile", {{"animation", Field::text}, {"activates", Field::references}}},
        {"steeringWheel", {{"controls", Field::reference}}},
        {"chest", {{"lootType", Field::text}}},
        {"extendingBlockZ", {{"initialState", Field::boolean}}},
        {"enterAreaActivator", {{"activates", Field::references}, {"activator", Field::texts}}},
    };
    return kinds;
}

// A kind with no entry gets nullptr, and callers then write no fields for it.
const KindFields* recordKind(std::string_view kind) {
    const auto& kinds = recordKinds();
    const auto found = std::ranges::find(kinds, kind, &KindFields::kind);
    return found == kinds.end() ? nullptr : &*found;
}

// Empty items are dropped: "a,,b" gives two items, and an empty value gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream input(text);
    for (std::string item; std::getline(input, item, ',');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

// The id of the entity a map names: its fixed id when its marker gives one
// ("id=<uuid>"), else the id derived from its name.
Uuid referencedId(const SceneMap& map, const std::string& name) {
    // Every marker with that name is searched for an "id=" word. The fallback is the same derived
    // id entityId uses, so a reference matches the entity's own id.
    for (const auto& marker : map.markers) {
        if (marker.name != name) {
            continue;
        }
        for (const std::string& word : splitWords(marker.argument)) {
            if (word.starts_with("id=")) {
                return fixedId(word.substr(3));
            }
        }
    }
    return sceneEntityId(map.name, name);
}

void writeReference(JsonWriter& writer, const EntityText& entity, const Uuid& id, const std::string& name) {
    // A name counts as placed if it equals a marker's name or starts with a marker's name and "-".
    // For example, marker "door" accepts "door-2".
    const bool known = std::ranges::any_of(entity.map.markers, [&](const MarkerKind& marker) {
        return marker.name == name || name.starts_with(marker.name + "-");
    });
    if (!known) {
        entity.refuse("it names \"" + name + "\", which the scene does not place");
    }
    writeProperty(writer, id, "entityReference", [&] {
        writeKey(writer, "sceneId");
        writeId(writer, sceneId(entity.map.name));
        writeKey(writer, "entityId");
        writeId(writer, referencedId(entity.map, name));
    });
}

// Every field of the kind is required, and its property id comes from the field's name under this
// entity.
void writeField(JsonWriter& writer, const EntityText& entity, const FieldOf& field) {
    const std::string value = entity.required(field.name);
    const Uuid id = nameId(entity.propertyName(field.name));
    writeKey(writer, field.name);
    switch (field.type) {
    case Field::boolean:
        if (value != "true" && value != "false") {
            entity.refuse(std::string(field.name) + " is true or false");
        }
        writeBooleanProperty(writer, id, value == "true");
        break;
    case Field::number: {
        float number = 0.0f;
        try {
            // stof reads a leading number and throws only when the value cannot start one.
            number = std::stof(value);
        } catch (const std::exception&) {
            entity.refuse(std::string(field.name) + " is a number");
        }
        writeProperty(writer, id, "float", [&] {
            writeKey(writer, "value");
            writer.Double(number);
        });
        break;
    }
    case Field::text: {
        std::string text = value;
        // Words are split on whitespace, so a text stands "_" for each space.
        std::ranges::replace(text, '_', ' ');
        writeProperty(writer, id, "string", [&] {
            writeKey(writer, "value");
            writeString(writer, text);
        });
        break;
    }
    case Field::reference:
        writeReference(writer, entity, id, value);
        break;
    case Field::references:
    case Field::texts: {
        const auto items = splitList(value);
        writeProperty(writer, id, "array", [&] {
            writeKey(writer, "items");
            writer.StartArray();
            for (size_t i = 0; i < items.size(); ++i) {
                // Each item gets an id from the field and its index, for example
                // "demo/forest/sig/activates/0".
                const Uuid itemId = nameId(entity.propertyName(std::string(field.name) + "/" + std::to_string(i)));
                if (field.type == Field::references) {
                    writeReference(writer, entity, itemId, items[i]);
                } else {
                    writeProperty(writer, itemId, "string", [&] {
                        writeKey(writer, "value");
                        writeString(writer, items[i]);
                    });
                }
            }
            writer.EndArray();
        });
        break;
    }
    }
}

void writeRecord(JsonWriter& writer, const EntityText& entity, const KindFields& kind) {
    // Fields are written in table order, so a missing one is reported before any later field is
    // read.
    for (const FieldOf& field : kind.fields) {
        writeField(writer, entity, field);
    }
}

void writeExit(JsonWriter& writer, const EntityText& entity) {
    // Words: target scene, entrance key, then the area in tiles, which becomes the exit's scale.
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
    // Refers to an entrance on another scene by its derived id; markers are checked only for the
    // current map, so this reference is not checked.
    writeProperty(writer, nameId(entity.propertyName("entrance")), "entityReference", [&] {
        writeKey(writer, "sceneId");
        writeId(writer, sceneId(scene));
        writeKey(writer, "entityId");
        writeId(writer, sceneEntityId(scene, entrance));
    });
}

void writeSpawner(JsonWriter& writer, const EntityText& entity) {
    const float count = entity.number(1);
    // Counts such as 0 or 2.5 are refused, so the int cast below is exact.
    if (count < 1.0f || count != static_cast<float>(static_cast<int>(count))) {
        entity.refuse("the count of spawns is not a whole number above zero");
    }
    writeKey(writer, "spawns");
    writer.StartArray();
    writer.StartObject();
    // The first word names the single thing spawned, with an empty payload.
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
    // The third word is the total duration.
    writer.Double(entity.number(2));
    writer.EndObject();
    writer.EndObject();
    // Due at once: the spawner throws its first pickup in the scene's first step.
    writeKey(writer, "nextSpawnAt");
    writer.Int(0);
}

void writeCameraSettings(JsonWriter& writer, const EntityText& entity) {
    // Words: area size, zoom, priority, locked sides or "none", then an optional fifth word.
    const float zoomFactor = entity.number(1);
    const float priority = entity.number(2);
    // Writing !(zoom > 0) also rejects a NaN zoom.
    if (!(zoomFactor > 0.0f) || priority < 0.0f ||
        priority != static_cast<float>(static_cast<int>(priority))) {
        entity.refuse("the zoom factor must be above zero and the priority a whole number");
    }
    std::vector<std::string> locked;
    if (entity.word(3) != "none") {
        std::istringstream sides(entity.word(3));
        // Empty items are kept here, so "left,,top" yields "" and is refused below.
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
    // A fifth word "disabled" leaves the area off until a signal turns it on.
    const bool enabled = entity.words.size() < 5 || entity.word(4) != "disabled";
    writeKey(writer, "enabled");
    writeBooleanProperty(writer, nameId(entity.propertyName("enabled")), enabled);
    writeKey(writer, "locked");
    writeProperty(writer, nameId(entity.propertyName("locked")), "object", [&] {
        // All four sides are written every time, each as a boolean that is true when listed, with
        // ids such as ".../locked/right".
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
    // The type is looked up by the first word. Only type names that also appear in recordKinds get
    // fields; others get an empty properties object.
    const auto type = types.find(entity.word(0));
    if (type == types.end()) {
        entity.refuse("no entity type of that name is written");
    }
    writeKey(writer, "entityTypeId");
    writeId(writer, type->second);
    writeKey(writer, "properties");
    writer.StartObject();
    if (const KindFields* record = recordKind(entity.word(0)); record != nullptr) {
        writeRecord(writer, entity, *record);
    }
    writer.EndObject();
}

void writeType(JsonWriter& writer, const EntityText& entity, const EntityTypes& types) {
    const std::string& kind = entity.placed.kind;
    writer.StartObject();
    // Characters and customs share the "custom" shape, keyed by their type name.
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
        // An entrance's scale is always one by one.
        writePair(writer, 1, 1);
        writer.EndObject();
    } else {
        // Any other kind is keyed by its own name. A kind with no branch and no record gets an
        // empty object.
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
        } else if (kind == "point") {
            // The key is the whole argument: point keys may hold spaces.
            if (entity.placed.argument.empty()) {
                entity.refuse("a point needs its key");
            }
            writeKey(writer, "key");
            writeString(writer, entity.placed.argument);
        } else if (kind == "barling") {
            writeKey(writer, "variant");
            writeString(writer, entity.word(0));
        } else if (const KindFields* record = recordKind(kind); record != nullptr) {
            writeRecord(writer, entity, *record);
        }
        writer.EndObject();
    }
    writer.EndObject();
}

// The entity's own id: derived from its name, or the fixed id the game
// addresses it by (an activated exit's third word).
Uuid entityId(const EntityText& entity) {
    // An activated exit's third word wins over any "id=" word.
    if (entity.placed.kind == "activatedExit" && entity.words.size() > 2) {
        return fixedId(entity.words[2]);
    }
    if (const auto fixed = entity.keyed("id")) {
        return fixedId(*fixed);
    }
    return sceneEntityId(entity.map.name, entity.placed.name);
}

} // namespace

// Derived from the scene file's path, so any code hashing that path gets the same id.
Uuid sceneId(const std::string& sceneName) {
    return nameId("scenes/" + sceneName + ".scene.json");
}

// Shares the "demo/<scene>/<entity>" prefix that propertyName extends.
Uuid sceneEntityId(const std::string& sceneName, const std::string& entityName) {
    return nameId("demo/" + sceneName + "/" + entityName);
}

void writeSceneEntity(JsonWriter& writer, const SceneMap& map, const PlacedEntity& placed,
                      const EntityTypes& types) {
    const EntityText entity{map, placed, splitWords(placed.argument)};
    // Placement is computed before any JSON is written, so a refused size or kind ends the run
    // before this entity's object is opened.
    const Placement placement = place(entity);
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, entityId(entity));
    writeKey(writer, "type");
    writeType(writer, entity, types);
    writeKey(writer, "position");
    // Position is in world pixels; scale is in tiles or pixels depending on the kind, as decided
    // by place.
    writePair(writer, placement.x, placement.y);
    writeKey(writer, "scale");
    writePair(writer, placement.scaleX, placement.scaleY);
    writer.EndObject();
}

} // namespace zvz::demo
