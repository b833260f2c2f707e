/*
 * Reads the tagged form of a scene entity's kind and payload. readTag opens the object and takes
 * its single key, entityTypeFromName turns that key into an EntityType, and readPayload dispatches
 * on the kind to the matching record's parse. The closing brace is then required, so no second key
 * can follow. Records are filled by readJsonObject through bound fields, and a lambda field is
 * used where a value needs its own check (the barling variant, the spawner's spawn type). A
 * spawner's spawn list is itself read as further tagged values, each handed to
 * SceneEntityRequest::ownedType; spawnedType reads one back from its type-erased pointer.
 */
#include "scene/entity-type-data.hpp"

#include "actor/spawn-request.hpp"
#include "assets/json-object.hpp"
#include "assets/json-values.hpp"

#include <array>

namespace zvz {
namespace {

// Wraps any record that has a static parse into the Payload variant, passing the error through
// unchanged. The record type chosen here fixes which variant alternative the payload holds, and
// that is the one as<P>() later demands.
template <class P> Result<EntityTypeData::Payload> payloadOf(JsonReader& reader) {
    Result<P> payload = P::parse(reader);
    if (!payload) {
        return std::unexpected(payload.error());
    }
    return EntityTypeData::Payload(std::move(*payload));
}

// A payload-less kind takes exactly {}: a key inside is not skipped.
Result<EntityTypeData::Payload> emptyPayload(JsonReader& reader) {
    // Two expects in a row. For {"klet": {}} both succeed; for {"klet": {"a": 1}} the second meets
    // a key instead of the closing brace, and its error is returned.
    if (Result<void> begun = reader.expect(JsonToken::objectBegin); !begun) {
        return std::unexpected(begun.error());
    }
    if (Result<void> ended = reader.expect(JsonToken::objectEnd); !ended) {
        return std::unexpected(ended.error());
    }
    return EntityTypeData::Payload();
}

// Kinds without a case fall to default and must be written as {}, so a kind given a record needs a
// case here or any non-empty payload is refused. Both door kinds share EntityDoor, so only the
// type field tells them apart.
Result<EntityTypeData::Payload> readPayload(JsonReader& reader, EntityType type) {
    switch (type) {
    case EntityType::barling:
        return payloadOf<EntityBarling>(reader);
    case EntityType::signal:
        return payloadOf<EntitySignal>(reader);
    case EntityType::toggle:
        return payloadOf<EntityToggle>(reader);
    case EntityType::timedToggle:
        return payloadOf<EntityTimedToggle>(reader);
    case EntityType::delayDevice:
        return payloadOf<EntityDelayDevice>(reader);
    case EntityType::button:
        return payloadOf<EntityButton>(reader);
    case EntityType::doorHorizontal:
    case EntityType::doorVertical:
        return payloadOf<EntityDoor>(reader);
    case EntityType::deviceExplosiveWall:
        return payloadOf<EntityExplosiveWall>(reader);
    case EntityType::destructibleTile:
        return payloadOf<EntityDestructibleTile>(reader);
    case EntityType::steeringWheel:
        return payloadOf<EntitySteeringWheel>(reader);
    case EntityType::chest:
        return payloadOf<EntityChest>(reader);
    case EntityType::extendingBlockZ:
        return payloadOf<EntityExtendingBlockZ>(reader);
    case EntityType::enterAreaActivator:
        return payloadOf<EntityEnterAreaActivator>(reader);
    case EntityType::exit:
        return payloadOf<EntityExit>(reader);
    case EntityType::activatedExit:
        return payloadOf<EntityActivatedExit>(reader);
    case EntityType::entrance:
        return payloadOf<EntityEntrance>(reader);
    case EntityType::tilemap:
        return payloadOf<EntityTilemap>(reader);
    case EntityType::point:
        return payloadOf<EntityPoint>(reader);
    case EntityType::spawner:
        // The spawner's record has no static parse, so it is read by the free function and wrapped
        // by hand instead of going through payloadOf.
        if (Result<EntitySpawner> spawner = parseEntitySpawner(reader); spawner) {
            return EntityTypeData::Payload(std::move(*spawner));
        } else {
            return std::unexpected(spawner.error());
        }
    case EntityType::cameraSettings:
        return payloadOf<EntityCameraSettings>(reader);
    case EntityType::custom:
        return payloadOf<EntityCustom>(reader);
    default:
        return emptyPayload(reader);
    }
}

// The tag of a one-key object: UnexpectedToken for anything but a key.
Result<std::string_view> readTag(JsonReader& reader) {
    // Only the opening brace and the first key are consumed. The caller then reads the value and
    // the closing brace itself.
    if (Result<void> begun = reader.expect(JsonToken::objectBegin); !begun) {
        return std::unexpected(begun.error());
    }
    return reader.nextString();
}

} // namespace

Result<EntityExit> EntityExit::parse(JsonReader& reader) {
    EntityExit exit;
    const Result<void> read = readJsonObject(
        reader, {jsonField("sceneId", exit.sceneId), jsonField("entranceKey", exit.entranceKey),
                 jsonField("scale", exit.scale), jsonOptionalField("isVertical", exit.isVertical)});
    if (!read) {
        return std::unexpected(read.error());
    }
    return exit;
}

Result<EntityEntrance> EntityEntrance::parse(JsonReader& reader) {
    EntityEntrance entrance;
    const Result<void> read =
        readJsonObject(reader, {jsonField("key", entrance.key), jsonField("scale", entrance.scale)});
    if (!read) {
        return std::unexpected(read.error());
    }
    return entrance;
}

Result<EntityTilemap> EntityTilemap::parse(JsonReader& reader) {
    EntityTilemap tilemap;
    if (Result<void> read = readJsonObject(reader, {jsonField("tilemapId", tilemap.tilemapId)}); !read) {
        return std::unexpected(read.error());
    }
    return tilemap;
}

Result<EntityPoint> EntityPoint::parse(JsonReader& reader) {
    EntityPoint point;
    if (Result<void> read = readJsonObject(reader, {jsonField("key", point.key)}); !read) {
        return std::unexpected(read.error());
    }
    return point;
}

Result<SpawnType> SpawnType::parse(JsonReader& reader) {
    const Result<std::string_view> tag = readTag(reader);
    if (!tag) {
        return std::unexpected(tag.error());
    }
    // Only "chest" is accepted; any other tag fails with UnknownField before its value is read.
    if (*tag != "chest") {
        return std::unexpected(Error::UnknownField);
    }
    SpawnType chest;
    // The inner object carries the two values. The expect after it then closes the outer one-key
    // object, so {"chest": {...}, "x": 1} fails there.
    const Result<void> read = readJsonObject(reader, {jsonField("numberOfSpawns", chest.numberOfSpawns),
                                                      jsonField("totalDuration", chest.totalDuration)});
    if (!read) {
        return std::unexpected(read.error());
    }
    if (Result<void> ended = reader.expect(JsonToken::objectEnd); !ended) {
        return std::unexpected(ended.error());
    }
    return chest;
}

Result<EntitySpawner> parseEntitySpawner(JsonReader& reader) {
    std::vector<EntityTypeData> spawns;
    // `spawns` and `spawnType` are locals bound to fields, so readJsonObject fills them, and the
    // spawner takes their contents only after the whole object has read.
    SpawnType spawnType;
    EntitySpawner spawner;
    const Result<void> read =
        readJsonObject(reader, {jsonField("spawns", spawns),
                                jsonField("spawnType",
                                          [&](JsonReader& value) -> Result<void> {
                                              Result<SpawnType> type = SpawnType::parse(value);
                                              if (!type) {
                                                  return std::unexpected(type.error());
                                              }
                                              spawnType = *type;
                                              return {};
                                          }),
                                jsonField("nextSpawnAt", spawner.nextSpawnAt),
                                jsonOptionalField("numberOfSpawned", spawner.numberOfSpawned)});
    if (!read) {
        return std::unexpected(read.error());
    }
    // The spawn type's two values are copied onto the spawner's own fields. The tag itself is not
    // kept, since "chest" is the only one SpawnType::parse accepts.
    spawner.totalDuration = spawnType.totalDuration;
    spawner.numberOfSpawns = spawnType.numberOfSpawns;
    spawner.spawns.reserve(spawns.size());
    // Each spawn is moved out of the local vector, and those moved-from entries are not used
    // again.
    for (EntityTypeData& spawn : spawns) {
        spawner.spawns.push_back(SceneEntityRequest::ownedType(std::move(spawn)));
    }
    return spawner;
}

// The pointer is type-erased, so the cast needs the pointee to be an EntityTypeData. A null
// pointer is treated as a contract violation through panicUnreachable.
const EntityTypeData& spawnedType(const std::shared_ptr<const void>& spawn) {
    if (spawn == nullptr) {
        panicUnreachable();
    }
    return *static_cast<const EntityTypeData*>(spawn.get());
}

Result<BarlingVariant> parseBarlingVariant(JsonReader& reader) {
    constexpr std::array<std::string_view, 4> names{"one", "two", "three", "four"};
    const Result<JsonToken> token = reader.next();
    if (!token) {
        return std::unexpected(token.error());
    }
    // A number is refused with InvalidEnumTag rather than read as an index, so 2 is not accepted
    // in place of "three".
    if (*token == JsonToken::number) {
        return std::unexpected(Error::InvalidEnumTag);
    }
    if (*token != JsonToken::string) {
        return std::unexpected(Error::UnexpectedToken);
    }
    // The position in `names` is the enumerator: "three" matches at i = 2, giving
    // BarlingVariant::three. This depends on `names` listing the enum in its declared order.
    for (size_t i = 0; i < names.size(); ++i) {
        if (reader.text() == names[i]) {
            return static_cast<BarlingVariant>(i);
        }
    }
    return std::unexpected(Error::InvalidEnumTag);
}

Result<EntityBarling> EntityBarling::parse(JsonReader& reader) {
    EntityBarling barling;
    const Result<void> read =
        readJsonObject(reader, {jsonField("variant", [&](JsonReader& value) -> Result<void> {
                           const Result<BarlingVariant> variant = parseBarlingVariant(value);
                           if (!variant) {
                               return std::unexpected(variant.error());
                           }
                           barling.variant = *variant;
                           return {};
                       })});
    if (!read) {
        return std::unexpected(read.error());
    }
    return barling;
}

Result<EntityCustom> EntityCustom::parse(JsonReader& reader) {
    EntityCustom custom;
    const Result<void> read = readJsonObject(
        reader, {jsonField("entityTypeId", custom.entityTypeId), jsonField("properties", custom.properties)});
    if (!read) {
        return std::unexpected(read.error());
    }
    return custom;
}

Result<EntityTypeData> EntityTypeData::parse(JsonReader& reader) {
    const Result<std::string_view> tag = readTag(reader);
    if (!tag) {
        return std::unexpected(tag.error());
    }
    // The lookup is exact and case-sensitive, so "DoorVertical" finds nothing and the read fails
    // with UnknownField before the payload is touched.
    const std::optional<EntityType> type = entityTypeFromName(*tag);
    if (!type) {
        return std::unexpected(Error::UnknownField);
    }
    Result<Payload> payload = readPayload(reader, *type);
    if (!payload) {
        return std::unexpected(payload.error());
    }
    // The closing brace must come right after the payload, so a second key, as in {"klet": {},
    // "mossing": {}}, fails here.
    if (Result<void> ended = reader.expect(JsonToken::objectEnd); !ended) {
        return std::unexpected(ended.error());
    }
    return EntityTypeData{*type, std::move(*payload)};
}

Result<std::vector<EntityTypeData>> EntityTypeData::parseList(JsonReader& reader) {
    std::vector<EntityTypeData> list;
    if (Result<void> read = readJsonValue(reader, list); !read) {
        return std::unexpected(read.error());
    }
    return list;
}

// Out-parameter form of parse: `data` is assigned only when the read succeeds, so on failure it
// keeps what it held.
Result<void> readJsonValue(JsonReader& reader, EntityTypeData& data) {
    Result<EntityTypeData> read = EntityTypeData::parse(reader);
    if (!read) {
        return std::unexpected(read.error());
    }
    data = std::move(*read);
    return {};
}

} // namespace zvz
