// A scene entity's kind together with its payload: nothing for most kinds, a
// small record for exits, entrances, points, the tilemap, spawners, barlings
// and custom entities, a property record (entity-properties.hpp) for the
// devices, the activated exit and the camera settings.
//
// In a file the value is tagged: an object with exactly one key, the kind's
// tag name, whose value is the payload; a kind without one takes exactly {}.
#pragma once

#include "actor/entity-spawner.hpp"
#include "assets/json-reader.hpp"
#include "assets/json-value.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"
#include "platform/panic.hpp"
#include "scene/entity-properties.hpp"
#include "scene/entity-type.hpp"

#include <cstdint>
#include <memory>
#include <raylib.h>
#include <string>
#include <variant>
#include <vector>

namespace zvz {

struct EntityTypeData;

struct EntityExit {
    Uuid sceneId;
    Vector2 scale{}; // the trigger area in tiles of 16 pixels
    std::string entranceKey;
    bool isVertical = false; // the axis the carried offset is mirrored on

    static Result<EntityExit> parse(JsonReader& reader);
};

struct EntityEntrance {
    std::string key;
    Vector2 scale{}; // required in a file, used by nothing

    static Result<EntityEntrance> parse(JsonReader& reader);
};

struct EntityTilemap {
    Uuid tilemapId; // the level file's asset id

    static Result<EntityTilemap> parse(JsonReader& reader);
};

struct EntityPoint {
    std::string key;

    static Result<EntityPoint> parse(JsonReader& reader);
};

// How a spawner spends its spawns; "chest" is the one kind.
struct SpawnType {
    uint64_t numberOfSpawns = 0;
    double totalDuration = 0.0; // seconds

    static Result<SpawnType> parse(JsonReader& reader);
};

// The "spawner" payload is the live spawner's own component, EntitySpawner
// (state-machine/entity-spawner.hpp), whose `spawns` each hold an
// EntityTypeData: read it once and the entity carries it as it is.
Result<EntitySpawner> parseEntitySpawner(JsonReader& reader);

// The kind and payload of one of a spawner's spawns.
const EntityTypeData& spawnedType(const std::shared_ptr<const void>& spawn);

enum class BarlingVariant : uint8_t { one, two, three, four };

// "one" to "four"; another string is InvalidEnumTag, another token UnexpectedToken.
Result<BarlingVariant> parseBarlingVariant(JsonReader& reader);

struct EntityBarling {
    BarlingVariant variant = BarlingVariant::one;

    static Result<EntityBarling> parse(JsonReader& reader);
};

struct EntityCustom {
    Uuid entityTypeId;
    JsonValue properties; // read as the kind's record once the entity type is known

    static Result<EntityCustom> parse(JsonReader& reader);
};

struct EntityTypeData {
    using Payload =
        std::variant<std::monostate, EntityBarling, EntitySignal, EntityToggle, EntityTimedToggle,
                     EntityDelayDevice, EntityButton, EntityDoor, EntityExplosiveWall, EntityDestructibleTile,
                     EntitySteeringWheel, EntityChest, EntityExtendingBlockZ, EntityEnterAreaActivator,
                     EntityExit, EntityActivatedExit, EntityEntrance, EntityTilemap, EntityPoint,
                     EntitySpawner, EntityCameraSettings, EntityCustom>;

    EntityType type = EntityType::klet;
    Payload payload;

    // The payload as the record it holds; a contract violation when it holds another.
    template <class P> const P& as() const {
        const P* held = std::get_if<P>(&payload);
        if (held == nullptr) {
            panicUnreachable();
        }
        return *held;
    }
    template <class P> P& as() { return const_cast<P&>(std::as_const(*this).as<P>()); }

    // One tagged value: UnexpectedToken for anything but an object of one
    // key, UnknownField for a tag that names no kind, and UnexpectedToken
    // for a payload-less kind whose value is not exactly {}.
    static Result<EntityTypeData> parse(JsonReader& reader);
    // An array of tagged values, in file order.
    static Result<std::vector<EntityTypeData>> parseList(JsonReader& reader);
};

Result<void> readJsonValue(JsonReader& reader, EntityTypeData& data);

} // namespace zvz
