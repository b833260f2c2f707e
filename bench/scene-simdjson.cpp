/*
 * Reads a scene file into a `Scene` with simdjson's on-demand parser, then compares two scenes
 * field by field. Overloads of `readInto`, chosen by the type of the target, pull one JSON value
 * each: `forEachMember` walks an object, and `readFields` and `readRecord` route each key to its
 * target. Entity kinds are tagged objects whose single key names the kind; `readPayload` picks the
 * payload record from that kind, and spawners read nested kinds recursively. Two exceptions carry
 * the failures up to `readSceneWithSimdjson`: a simdjson error becomes `SyntaxError` and `Refused`
 * becomes `InvalidValue`. `sameScene` compares payloads with `==` where the type has it and member
 * by member where it does not.
 */
#include "scene-simdjson.hpp"

#include "actor/spawn-request.hpp"
#include "assets/json-values.hpp"
#include "scene/entity-type-data.hpp"

#include <algorithm>
#include <concepts>
#include <simdjson.h>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace zvz {
namespace {

namespace od = simdjson::ondemand;

// simdjson reports its own failures as exceptions; a value it read that the
// game refuses (an identifier, a kind name) is one of these.
struct Refused {};

// Declared ahead because the readers recurse: JSON arrays and objects hold further JSON values,
// and a spawner's spawns are entity kinds of their own.
void readInto(od::value value, JsonValue& json);
void readInto(od::value value, EntityTypeData& data);

// Calls `read(key, value)` for each member of the object `value`; a member
// the callback leaves unread is skipped by simdjson.
template <class ReadMember> void forEachMember(od::value value, ReadMember&& read) {
    for (auto member : value.get_object()) {
        const std::string_view key = member.unescaped_key();
        // Turning the member's result into an `od::value` throws `simdjson_error` when simdjson
        // failed to reach the value.
        read(key, od::value(member.value()));
    }
}

// A string that `parseJsonUuid` rejects is `Refused` (`InvalidValue`); a value that is not a
// string fails in simdjson (`SyntaxError`).
void readInto(od::value value, Uuid& uuid) {
    const Result<Uuid> parsed = parseJsonUuid(std::string_view(value.get_string()));
    if (!parsed) {
        throw Refused{};
    }
    uuid = *parsed;
}

// Read as a double and then narrowed, so a value such as 0.1 ends up as the nearest float.
void readInto(od::value value, float& number) {
    number = static_cast<float>(double(value.get_double()));
}

void readInto(od::value value, double& number) {
    number = value.get_double();
}

// A negative or fractional number fails inside simdjson and so reports `SyntaxError`, not
// `InvalidValue`.
void readInto(od::value value, uint64_t& number) {
    number = value.get_uint64();
}

void readInto(od::value value, bool& flag) {
    flag = value.get_bool();
}

void readInto(od::value value, std::string& text) {
    text.assign(std::string_view(value.get_string()));
}

// Exactly two numbers: [1, 2] gives {1, 2}; [1] is refused after the loop and [1, 2, 3] on its
// third item, before anything is written past `numbers[1]`. `pair` is only assigned once both have
// been read.
void readInto(od::value value, Vector2& pair) {
    float numbers[2]{};
    size_t count = 0;
    for (auto item : value.get_array()) {
        if (count == 2) {
            throw Refused{};
        }
        numbers[count++] = static_cast<float>(double(item.get_double()));
    }
    if (count != 2) {
        throw Refused{};
    }
    pair = {numbers[0], numbers[1]};
}

// Declared ahead of the payload readers, so any of them that reads a nested record finds this
// overload.
template <class Value> void readInto(od::value value, PropertyRecord<Value>& record);

// A scalar payload is {"value": x}. Other keys are ignored, and a payload without "value" leaves
// `scalar` as it was.
template <class Scalar> void readPayload(od::value value, Scalar& scalar) {
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key == "value") {
            readInto(member, scalar);
        }
    });
}

// Either key may be missing; a missing one keeps the reference's earlier value.
void readPayload(od::value value, EntityReference& reference) {
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key == "sceneId") {
            readInto(member, reference.sceneId);
        } else if (key == "entityId") {
            readInto(member, reference.entityId);
        }
    });
}

template <class Item> void readPayload(od::value value, PropertyArray<Item>& array) {
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key == "items") {
            // Cleared first so that the array in the file replaces any earlier items rather than
            // adding to them.
            array.items.clear();
            for (auto item : member.get_array()) {
                readInto(item.value(), array.items.emplace_back());
            }
        }
    });
}

void readPayload(od::value value, PropertyObject& sides) {
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key == "left") {
            readInto(member, sides.left);
        } else if (key == "right") {
            readInto(member, sides.right);
        } else if (key == "top") {
            readInto(member, sides.top);
        } else if (key == "bottom") {
            readInto(member, sides.bottom);
        }
    });
}

// A record is {"id": ..., "property": {kind: payload}}. Only the kind key that equals
// `propertyKindKey<Value>` is read; any other kind is skipped without an error and leaves
// `record.value` untouched.
template <class Value> void readInto(od::value value, PropertyRecord<Value>& record) {
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key == "id") {
            readInto(member, record.id);
        } else if (key == "property") {
            forEachMember(member, [&](std::string_view kind, od::value payload) {
                if (kind == propertyKindKey<Value>) {
                    readPayload(payload, record.value);
                }
            });
        }
    });
}

// A record of named fields: each key with where its value goes.
template <class... Targets>
void readFields(od::value value, std::pair<std::string_view, Targets&>... fields) {
    // The fold compares the key with every pair, and each pair whose key matches reads the value.
    // Keys that no pair names are skipped.
    forEachMember(value, [&](std::string_view key, od::value member) {
        ((key == fields.first ? readInto(member, fields.second) : void()), ...);
    });
}

// Deduces `T` from the target, so callers write `keyed("id", entity.id)` without naming the type.
template <class T> std::pair<std::string_view, T&> keyed(std::string_view key, T& target) {
    return {key, target};
}

void readInto(od::value value, JsonValue& json) {
    // Reset first so that nothing from the target's earlier contents survives; a JSON null ends
    // here with the default value.
    json = JsonValue{};
    switch (od::json_type(value.type())) {
    case od::json_type::null:
        return;
    case od::json_type::boolean:
        json.kind = JsonValue::Kind::boolean;
        json.boolean = value.get_bool();
        return;
    case od::json_type::number: {
        // The game keeps a number as written; simdjson's token runs on to the next one.
        std::string_view text = value.raw_json_token();
        while (!text.empty() &&
               (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t')) {
            text.remove_suffix(1);
        }
        json.kind = JsonValue::Kind::number;
        json.text.assign(text);
        return;
    }
    case od::json_type::string:
        json.kind = JsonValue::Kind::string;
        readInto(value, json.text);
        return;
    case od::json_type::array:
        json.kind = JsonValue::Kind::array;
        for (auto item : value.get_array()) {
            readInto(item.value(), json.items.emplace_back());
        }
        return;
    case od::json_type::object:
        json.kind = JsonValue::Kind::object;
        forEachMember(value, [&](std::string_view key, od::value member) {
            // Members are appended in document order, and a key that appears twice is kept twice.
            auto& [name, memberValue] = json.members.emplace_back(std::string(key), JsonValue{});
            readInto(member, memberValue);
        });
        return;
    }
}

void readInto(od::value value, EntityTypeData& data);

// A payload record of named fields: each key with the member its value goes to.
template <class P, class... Members>
void readRecord(od::value value, EntityTypeData& data, std::pair<std::string_view, Members P::*>... members) {
    // `emplace` replaces any earlier payload with a default `P`, so fields missing from the file
    // keep `P`'s defaults.
    P& record = data.payload.emplace<P>();
    forEachMember(value, [&](std::string_view key, od::value member) {
        ((key == members.first ? readInto(member, record.*members.second) : void()), ...);
    });
}

template <class P, class Member>
std::pair<std::string_view, Member P::*> at(std::string_view key, Member P::*member) {
    return {key, member};
}

template <class P> void readPayloadRecord(od::value value, EntityTypeData& data);

// The variant name must be one of the four listed: any other string is `Refused`, and a value that
// is not a string fails in simdjson.
template <> void readPayloadRecord<EntityBarling>(od::value value, EntityTypeData& data) {
    auto& r = data.payload.emplace<EntityBarling>();
    forEachMember(value, [&](std::string_view key, od::value member) {
        if (key != "variant") {
            return;
        }
        const std::string_view name = member.get_string();
        if (name == "one") {
            r.variant = BarlingVariant::one;
        } else if (name == "two") {
            r.variant = BarlingVariant::two;
        } else if (name == "three") {
            r.variant = BarlingVariant::three;
        } else if (name == "four") {
            r.variant = BarlingVariant::four;
        } else {
            throw Refused{};
        }
    });
}

template <> void readPayloadRecord<EntitySpawner>(od::value value, EntityTypeData& data) {
    auto& spawner = data.payload.emplace<EntitySpawner>();
    forEachMember(value, [&](std::string_view key, od::value member) {
        // Each spawn is a full tagged kind, read recursively and then stored through
        // `SceneEntityRequest::ownedType`.
        if (key == "spawns") {
            for (auto item : member.get_array()) {
                EntityTypeData spawn;
                readInto(item.value(), spawn);
                spawner.spawns.push_back(SceneEntityRequest::ownedType(std::move(spawn)));
            }
        } else if (key == "spawnType") {
            // "spawnType" holds a single tag, which must be "chest"; its object supplies the spawn
            // count and the total duration.
            forEachMember(member, [&](std::string_view tag, od::value chest) {
                if (tag != "chest") {
                    throw Refused{};
                }
                readFields(chest, keyed("numberOfSpawns", spawner.numberOfSpawns),
                           keyed("totalDuration", spawner.totalDuration));
            });
        } else if (key == "nextSpawnAt") {
            readInto(member, spawner.nextSpawnAt);
        } else if (key == "numberOfSpawned") {
            readInto(member, spawner.numberOfSpawned);
        }
    });
}

void readPayload(od::value value, EntityTypeData& data) {
    // `data.type` has already been set from the tag by `readInto(EntityTypeData&)`, which chooses
    // the payload record here. Both door kinds share `EntityDoor`.
    switch (data.type) {
    case EntityType::barling:
        return readPayloadRecord<EntityBarling>(value, data);
    case EntityType::signal:
        return readRecord<EntitySignal>(value, data, at("activates", &EntitySignal::activates),
                                        at("initiallyOn", &EntitySignal::initiallyOn));
    case EntityType::toggle:
        return readRecord<EntityToggle>(value, data, at("activates", &EntityToggle::activates),
                                        at("initialState", &EntityToggle::initialState));
    case EntityType::timedToggle:
        return readRecord<EntityTimedToggle>(value, data, at("activates", &EntityTimedToggle::activates),
                                             at("time", &EntityTimedToggle::time));
    case EntityType::delayDevice:
        return readRecord<EntityDelayDevice>(value, data, at("activates", &EntityDelayDevice::activates),
                                             at("delay", &EntityDelayDevice::delay));
    case EntityType::button:
        return readRecord<EntityButton>(value, data, at("activates", &EntityButton::activates));
    case EntityType::doorHorizontal:
    case EntityType::doorVertical:
        return readRecord<EntityDoor>(value, data, at("initialState", &EntityDoor::initialState));
    case EntityType::deviceExplosiveWall:
        return readRecord<EntityExplosiveWall>(value, data, at("isFlipped", &EntityExplosiveWall::isFlipped),
                                               at("activates", &EntityExplosiveWall::activates));
    case EntityType::destructibleTile:
        return readRecord<EntityDestructibleTile>(value, data,
                                                  at("animation", &EntityDestructibleTile::animation),
                                                  at("activates", &EntityDestructibleTile::activates));
    case EntityType::steeringWheel:
        return readRecord<EntitySteeringWheel>(value, data, at("controls", &EntitySteeringWheel::controls));
    case EntityType::chest:
        return readRecord<EntityChest>(value, data, at("lootType", &EntityChest::lootType));
    case EntityType::extendingBlockZ:
        return readRecord<EntityExtendingBlockZ>(value, data,
                                                 at("initialState", &EntityExtendingBlockZ::initialState));
    case EntityType::enterAreaActivator:
        return readRecord<EntityEnterAreaActivator>(value, data,
                                                    at("activates", &EntityEnterAreaActivator::activates),
                                                    at("activator", &EntityEnterAreaActivator::activator));
    case EntityType::exit:
        return readRecord<EntityExit>(
            value, data, at("sceneId", &EntityExit::sceneId), at("entranceKey", &EntityExit::entranceKey),
            at("scale", &EntityExit::scale), at("isVertical", &EntityExit::isVertical));
    case EntityType::activatedExit:
        return readRecord<EntityActivatedExit>(value, data, at("entrance", &EntityActivatedExit::entrance));
    case EntityType::entrance:
        return readRecord<EntityEntrance>(value, data, at("key", &EntityEntrance::key),
                                          at("scale", &EntityEntrance::scale));
    case EntityType::tilemap:
        return readRecord<EntityTilemap>(value, data, at("tilemapId", &EntityTilemap::tilemapId));
    case EntityType::point:
        return readRecord<EntityPoint>(value, data, at("key", &EntityPoint::key));
    case EntityType::spawner:
        return readPayloadRecord<EntitySpawner>(value, data);
    case EntityType::cameraSettings:
        return readRecord<EntityCameraSettings>(value, data, at("enabled", &EntityCameraSettings::enabled),
                                                at("locked", &EntityCameraSettings::locked),
                                                at("priority", &EntityCameraSettings::priority),
                                                at("zoomFactor", &EntityCameraSettings::zoomFactor));
    case EntityType::custom:
        return readRecord<EntityCustom>(value, data, at("entityTypeId", &EntityCustom::entityTypeId),
                                        at("properties", &EntityCustom::properties));
    default:
        // A payload-less kind: the game takes exactly {}.
        if (!bool(value.get_object().is_empty())) {
            throw Refused{};
        }
        return;
    }
}

// One tagged value: an object whose one key names the kind.
void readInto(od::value value, EntityTypeData& data) {
    // `tagged` enforces exactly one key: {"button": {...}} is read, a second key such as
    // {"button": {}, "exit": {}} throws on "exit", and {} is refused after the loop.
    bool tagged = false;
    forEachMember(value, [&](std::string_view tag, od::value payload) {
        const std::optional<EntityType> type = entityTypeFromName(tag);
        if (tagged || !type) {
            throw Refused{};
        }
        tagged = true;
        data.type = *type;
        readPayload(payload, data);
    });
    if (!tagged) {
        throw Refused{};
    }
}

void readInto(od::value value, SceneEntity& entity) {
    // "type" goes through the tagged-kind reader, and "position" and "scale" through the
    // two-number reader.
    readFields(value, keyed("id", entity.id), keyed("type", entity.type), keyed("position", entity.position),
               keyed("scale", entity.scale));
}

} // namespace

Result<Scene> readSceneWithSimdjson(const std::string& path) {
    // Static, so the parser and its internal buffers are reused from one call to the next.
    static od::parser parser;
    try {
        // A file that cannot be read throws `simdjson_error` here and so reports `SyntaxError`.
        const simdjson::padded_string text = simdjson::padded_string::load(path);
        od::document document = parser.iterate(text);
        Scene scene;
        // Only "id", "version" and "entities" are read; other top-level keys are skipped.
        for (auto member : document.get_object()) {
            const std::string_view key = member.unescaped_key();
            od::value value = member.value();
            if (key == "id") {
                readInto(value, scene.id);
            } else if (key == "version") {
                readInto(value, scene.version);
            } else if (key == "entities") {
                for (auto item : value.get_array()) {
                    readInto(item.value(), scene.entities.emplace_back());
                }
            }
        }
        // Drops the spare capacity left by the growth of `emplace_back`.
        scene.entities.shrink_to_fit();
        return scene;
    } catch (const simdjson::simdjson_error&) {
        return std::unexpected(Error::SyntaxError);
    } catch (const Refused&) {
        return std::unexpected(Error::InvalidValue);
    }
}

namespace {

bool same(const Vector2& a, const Vector2& b) {
    // Exact float equality: 0.0 equals -0.0, and a NaN never equals anything, not even itself.
    return a.x == b.x && a.y == b.y;
}

bool same(const EntityTypeData& a, const EntityTypeData& b);
bool same(const SceneEntity& a, const SceneEntity& b);

// Spawns are held as `shared_ptr<const void>`; they are compared by what `spawnedType` returns for
// each.
bool same(const std::shared_ptr<const void>& a, const std::shared_ptr<const void>& b) {
    return same(spawnedType(a), spawnedType(b));
}

template <class T> bool same(const std::vector<T>& a, const std::vector<T>& b) {
    // `std::ranges::equal` returns false when the lengths differ and otherwise compares the
    // elements in order.
    return std::ranges::equal(a, b, [](const T& x, const T& y) { return same(x, y); });
}

template <class P> bool samePayload(const P& a, const P& b) {
    if constexpr (std::equality_comparable<P>) {
        return a == b;
    } else if constexpr (std::is_same_v<P, EntityExit>) {
        return a.sceneId == b.sceneId && same(a.scale, b.scale) && a.entranceKey == b.entranceKey &&
               a.isVertical == b.isVertical;
    } else if constexpr (std::is_same_v<P, EntityEntrance>) {
        return a.key == b.key && same(a.scale, b.scale);
    } else if constexpr (std::is_same_v<P, EntityTilemap>) {
        return a.tilemapId == b.tilemapId;
    } else if constexpr (std::is_same_v<P, EntityPoint>) {
        return a.key == b.key;
    } else if constexpr (std::is_same_v<P, EntityBarling>) {
        return a.variant == b.variant;
    } else if constexpr (std::is_same_v<P, EntityCustom>) {
        return a.entityTypeId == b.entityTypeId && a.properties == b.properties;
    } else if constexpr (std::is_same_v<P, EntitySpawner>) {
        return same(a.spawns, b.spawns) && a.totalDuration == b.totalDuration &&
               a.numberOfSpawns == b.numberOfSpawns && a.nextSpawnAt == b.nextSpawnAt &&
               a.numberOfSpawned == b.numberOfSpawned;
    } else {
        // The condition depends on `P`, so this assertion fires only when the function is
        // instantiated for a kind that has no `==` and no branch above.
        static_assert(sizeof(P) == 0, "a payload kind without a comparison");
    }
}

bool same(const EntityTypeData& a, const EntityTypeData& b) {
    // The index check runs first, so `std::get` on `b` always finds the same alternative as the
    // one being visited.
    return a.type == b.type && a.payload.index() == b.payload.index() &&
           std::visit(
               [&](const auto& payload) {
                   return samePayload(payload, std::get<std::decay_t<decltype(payload)>>(b.payload));
               },
               a.payload);
}

bool same(const SceneEntity& a, const SceneEntity& b) {
    return a.id == b.id && same(a.type, b.type) && same(a.position, b.position) && same(a.scale, b.scale);
}

} // namespace

bool sameScene(const Scene& a, const Scene& b) {
    return a.id == b.id && a.version == b.version && same(a.entities, b.entities);
}

} // namespace zvz
