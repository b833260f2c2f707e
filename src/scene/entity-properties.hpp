// The typed settings of the configurable scene-entity kinds: one record per
// kind, each field a whole property record (its own id and its value). A
// record comes either straight from a scene file, where the kind's tag holds
// it, or from a custom entity's "properties" once its entity type names the
// kind (`parseEntityProperties`). No field has a default.
#pragma once

#include "assets/json-reader.hpp"
#include "assets/json-value.hpp"
#include "assets/property-record.hpp"
#include "platform/error.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zvz {

#define ZVZ_PROPERTY_RECORD(Record)                                                                          \
    static constexpr std::string_view typeName = "scene." #Record;                                           \
    static Result<Record> parse(JsonReader& reader);                                                         \
    friend bool operator==(const Record&, const Record&) = default;

struct EntitySignal {
    PropertyRecord<EntityReferenceArray> activates;
    PropertyRecord<bool> initiallyOn;
    ZVZ_PROPERTY_RECORD(EntitySignal)
};

struct EntityToggle {
    PropertyRecord<EntityReference> activates; // one target, not a list
    PropertyRecord<bool> initialState;
    ZVZ_PROPERTY_RECORD(EntityToggle)
};

struct EntityTimedToggle {
    PropertyRecord<EntityReferenceArray> activates;
    PropertyRecord<float> time;
    ZVZ_PROPERTY_RECORD(EntityTimedToggle)
};

struct EntityDelayDevice {
    PropertyRecord<EntityReferenceArray> activates;
    PropertyRecord<float> delay;
    ZVZ_PROPERTY_RECORD(EntityDelayDevice)
};

struct EntityButton {
    PropertyRecord<EntityReference> activates; // one target, not a list
    ZVZ_PROPERTY_RECORD(EntityButton)
};

// Both door kinds; the orientation comes with the kind, not the record.
struct EntityDoor {
    PropertyRecord<bool> initialState; // true: starts open
    ZVZ_PROPERTY_RECORD(EntityDoor)
};

struct EntityExplosiveWall {
    PropertyRecord<bool> isFlipped;
    PropertyRecord<EntityReferenceArray> activates;
    ZVZ_PROPERTY_RECORD(EntityExplosiveWall)
};

struct EntityDestructibleTile {
    PropertyRecord<std::string> animation;
    PropertyRecord<EntityReferenceArray> activates;
    ZVZ_PROPERTY_RECORD(EntityDestructibleTile)
};

struct EntitySteeringWheel {
    PropertyRecord<EntityReference> controls;
    ZVZ_PROPERTY_RECORD(EntitySteeringWheel)
};

struct EntityChest {
    PropertyRecord<std::string> lootType;
    ZVZ_PROPERTY_RECORD(EntityChest)
};

struct EntityExtendingBlockZ {
    PropertyRecord<bool> initialState;
    ZVZ_PROPERTY_RECORD(EntityExtendingBlockZ)
};

struct EntityEnterAreaActivator {
    PropertyRecord<EntityReferenceArray> activates;
    PropertyRecord<StringArray> activator; // collision group names
    ZVZ_PROPERTY_RECORD(EntityEnterAreaActivator)
};

// Also the exit entity's component: using the exit reads its "entrance".
struct EntityActivatedExit {
    PropertyRecord<EntityReference> entrance;
    ZVZ_PROPERTY_RECORD(EntityActivatedExit)
};

struct EntityCameraSettings {
    PropertyRecord<bool> enabled;
    PropertyRecord<PropertyObject> locked;
    PropertyRecord<uint64_t> priority;
    PropertyRecord<float> zoomFactor;
    ZVZ_PROPERTY_RECORD(EntityCameraSettings)
};

#undef ZVZ_PROPERTY_RECORD

// The custom road: the longest compact text of a "properties" value.
inline constexpr size_t propertiesTextLimit = 4096;

// Whether a failed read of "properties" is told: `silent` serves a look
// ahead whose entity is read again, and reported then, by the materialiser.
enum class PropertiesFailures { reported, silent };

// The record R from a custom entity's "properties": the value is written as
// compact text (at most 4096 bytes) and read back through R's reader, so both
// roads share one reader. A reported failure logs
// "Could not parse properties of scene.<R>: error.<Name>" and the located
// report over the text, and is returned; a text that does not fit logs
// "Could not stringify properties: error.WriteFailed" and ends the program
// with status 1. A silent failure is only returned.
template <class R>
Result<R> parseEntityProperties(const JsonValue& properties,
                                PropertiesFailures failures = PropertiesFailures::reported);

template <class R> void logPropertiesParseFailed(Error error);
void logPropertiesStringifyFailed(Error error);

} // namespace zvz
