/*
 * Reads property records by nesting readJsonObject calls. The outer object gives the id and the
 * "property" object, and inside that only the key that propertyKindKey names for the value type is
 * read. Its payload goes to the readPayload overload for that type. Scalars come from a "value"
 * field, references from two ids, arrays from an "items" list of full records, and the object kind
 * from four boolean records. The explicit instantiations here supply the templates that the header
 * declares extern.
 */
#include "assets/property-record.hpp"

#include "assets/json-object.hpp"

#include <string_view>

namespace zvz {
namespace {

// Reached for float, uint64_t, bool and std::string; overload resolution prefers the non-template
// overloads for references and the object kind.
template <class Scalar> Result<void> readPayload(JsonReader& reader, Scalar& value) {
    return readJsonObject(reader, {jsonField("value", value)});
}

Result<void> readPayload(JsonReader& reader, EntityReference& reference) {
    return readJsonObject(
        reader, {jsonField("sceneId", reference.sceneId), jsonField("entityId", reference.entityId)});
}

// Each element of "items" is a whole record, read through readJsonValue for that element type.
template <class Item> Result<void> readPayload(JsonReader& reader, PropertyArray<Item>& array) {
    return readJsonObject(reader, {jsonField("items", array.items)});
}

Result<void> readPayload(JsonReader& reader, PropertyObject& sides) {
    return readJsonObject(reader, {jsonField("left", sides.left), jsonField("right", sides.right),
                                   jsonField("top", sides.top), jsonField("bottom", sides.bottom)});
}

} // namespace

template <class Value> Result<void> readJsonValue(JsonReader& reader, PropertyRecord<Value>& record) {
    // Stops the build for a value type that has no kind key, since the empty default key names no
    // kind.
    static_assert(!propertyKindKey<Value>.empty(), "no property kind holds this value type");
    return readJsonObject(
        reader, {
                    jsonField("id", record.id),
                    jsonField("property",
                              [&](JsonReader& property) {
                                  return readJsonObject(
                                      property, {jsonField(propertyKindKey<Value>, [&](JsonReader& payload) {
                                          return readPayload(payload, record.value);
                                      })});
                              }),
                });
}

// Matches the extern declarations one for one; a new value type needs a line here as well.
template Result<void> readJsonValue(JsonReader&, PropertyRecord<float>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<uint64_t>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<bool>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<std::string>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<EntityReference>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<StringArray>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<EntityReferenceArray>&);
template Result<void> readJsonValue(JsonReader&, PropertyRecord<PropertyObject>&);

} // namespace zvz
