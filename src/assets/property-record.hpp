// Typed property records: the settings of configurable scene entities, each
// one value of a fixed kind together with the property's own id, written as
//
//     {"id": "<uuid>", "property": {"<kind>": <payload>}}
//
// with the kinds float, integer, boolean, string ({"value": ...}), entity
// reference ({"sceneId", "entityId"}), array ({"items": [records]}) and
// object (four boolean records "left", "right", "top", "bottom"). Inside
// "property" only the kind the record expects is read; any other key, the
// key of another kind included, is skipped.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {

// The scene entity a device activates or controls: the scene holding it and
// its id there.
struct EntityReference {
    Uuid sceneId;
    Uuid entityId;

    friend bool operator==(const EntityReference&, const EntityReference&) = default;
};

template <class Value> struct PropertyRecord {
    Uuid id;
    Value value{};

    // Reads one record; the reader then stands just behind its closing brace.
    static Result<PropertyRecord> parse(JsonReader& reader);

    friend bool operator==(const PropertyRecord&, const PropertyRecord&) = default;
};

// The two array kinds share the key "array"; the record type decides which
// element kind is read.
template <class Item> struct PropertyArray {
    std::vector<PropertyRecord<Item>> items;

    friend bool operator==(const PropertyArray&, const PropertyArray&) = default;
};
using StringArray = PropertyArray<std::string>;
using EntityReferenceArray = PropertyArray<EntityReference>;

// The object kind: the four sides of a camera setting's locks.
struct PropertyObject {
    PropertyRecord<bool> right;
    PropertyRecord<bool> top;
    PropertyRecord<bool> left;
    PropertyRecord<bool> bottom;

    friend bool operator==(const PropertyObject&, const PropertyObject&) = default;
};

// The key inside "property" that holds a record's payload.
template <class Value> constexpr std::string_view propertyKindKey = "";
template <> constexpr std::string_view propertyKindKey<float> = "float";
template <> constexpr std::string_view propertyKindKey<uint64_t> = "integer";
template <> constexpr std::string_view propertyKindKey<bool> = "boolean";
template <> constexpr std::string_view propertyKindKey<std::string> = "string";
template <> constexpr std::string_view propertyKindKey<EntityReference> = "entityReference";
template <> constexpr std::string_view propertyKindKey<StringArray> = "array";
template <> constexpr std::string_view propertyKindKey<EntityReferenceArray> = "array";
template <> constexpr std::string_view propertyKindKey<PropertyObject> = "object";

// A record as the value of a field or an array element. Defined for the
// value types above: float, uint64_t (integer), bool, std::string,
// EntityReference, StringArray, EntityReferenceArray and PropertyObject.
template <class Value> Result<void> readJsonValue(JsonReader& reader, PropertyRecord<Value>& record);

template <class Value> Result<PropertyRecord<Value>> PropertyRecord<Value>::parse(JsonReader& reader) {
    PropertyRecord record;
    if (Result<void> read = readJsonValue(reader, record); !read) {
        return std::unexpected(read.error());
    }
    return record;
}

extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<float>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<uint64_t>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<bool>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<std::string>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<EntityReference>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<StringArray>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<EntityReferenceArray>&);
extern template Result<void> readJsonValue(JsonReader&, PropertyRecord<PropertyObject>&);

} // namespace zvz
