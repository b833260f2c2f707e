// Typed records from JSON objects and arrays. A record reader names the keys
// it knows, each bound to where its value goes:
//
//     Result<void> readJsonValue(JsonReader& reader, AssetDescription& description) {
//         return readJsonObject(reader, {jsonField("id", description.id),
//                                        jsonField("textureFilePath", description.filePath)});
//     }
//
// and `readJsonObject` applies the rules every file of the game follows: the
// value must be an object (else UnexpectedToken); keys may come in any order;
// a known key seen twice is DuplicateField; unknown keys are skipped with
// their whole value; a required key still missing at the object's end is
// MissingField. A field's value is read by the `readJsonValue` overload of
// its type (json-values.hpp, the templates below, or one a record type
// declares next to itself), or by a callable given in its place.
#pragma once

#include "assets/json-reader.hpp"
#include "assets/json-values.hpp"
#include "platform/error.hpp"

#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zvz {

// One key a record knows and how its value is read.
struct JsonField {
    std::string_view key;
    bool required = true;
    void* target = nullptr;
    Result<void> (*read)(JsonReader&, void*) = nullptr;
};

template <class T>
concept JsonValueCallback = std::invocable<T&, JsonReader&>;

// A required key whose value is read into `target` by its type.
template <class T>
requires(!JsonValueCallback<T>) JsonField jsonField(std::string_view key, T& target);

// A required key whose value `readValue(reader)` reads. The callable must
// outlive the `readJsonObject` call, as a lambda written in its argument list does.
template <JsonValueCallback ReadValue> JsonField jsonField(std::string_view key, ReadValue&& readValue);

// A key that may be absent; `target` then keeps the value it had.
template <class T> JsonField jsonOptionalField(std::string_view key, T& target);

// Reads one object by its fields (at most 64).
Result<void> readJsonObject(JsonReader& reader, std::initializer_list<JsonField> fields);

// Reads one array, calling `readElement(reader)` once per element.
template <JsonValueCallback ReadElement>
Result<void> readJsonArray(JsonReader& reader, ReadElement&& readElement);

// An array of values, in file order.
template <class T> Result<void> readJsonValue(JsonReader& reader, std::vector<T>& items);

// null, or a value.
template <class T> Result<void> readJsonValue(JsonReader& reader, std::optional<T>& value);

// A whole value of type T, read by its `readJsonValue`; the document reader
// of a file that holds one record (`readJsonFile(path, readJsonRecord<T>)`).
template <class T> Result<T> readJsonRecord(JsonReader& reader);

template <class T>
requires(!JsonValueCallback<T>) JsonField jsonField(std::string_view key, T& target) {
    return {key, true, std::addressof(target),
            [](JsonReader& reader, void* value) { return readJsonValue(reader, *static_cast<T*>(value)); }};
}

template <JsonValueCallback ReadValue> JsonField jsonField(std::string_view key, ReadValue&& readValue) {
    using Callable = std::remove_reference_t<ReadValue>;
    return {key, true, const_cast<void*>(static_cast<const void*>(std::addressof(readValue))),
            [](JsonReader& reader, void* callable) -> Result<void> {
                return (*static_cast<Callable*>(callable))(reader);
            }};
}

template <class T> JsonField jsonOptionalField(std::string_view key, T& target) {
    JsonField field = jsonField(key, target);
    field.required = false;
    return field;
}

template <JsonValueCallback ReadElement>
Result<void> readJsonArray(JsonReader& reader, ReadElement&& readElement) {
    if (Result<void> begun = reader.expect(JsonToken::arrayBegin); !begun) {
        return begun;
    }
    while (true) {
        const Result<JsonToken> token = reader.peek();
        if (!token) {
            return std::unexpected(token.error());
        }
        if (*token == JsonToken::arrayEnd) {
            return reader.expect(JsonToken::arrayEnd);
        }
        if (Result<void> element = readElement(reader); !element) {
            return element;
        }
    }
}

template <class T> Result<void> readJsonValue(JsonReader& reader, std::vector<T>& items) {
    items.clear();
    return readJsonArray(reader, [&](JsonReader& elementReader) -> Result<void> {
        T item{};
        if (Result<void> read = readJsonValue(elementReader, item); !read) {
            return read;
        }
        items.push_back(std::move(item));
        return {};
    });
}

template <class T> Result<void> readJsonValue(JsonReader& reader, std::optional<T>& value) {
    const Result<JsonToken> token = reader.peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token == JsonToken::null) {
        value.reset();
        return reader.expect(JsonToken::null);
    }
    T present{};
    if (Result<void> read = readJsonValue(reader, present); !read) {
        return read;
    }
    value = std::move(present);
    return {};
}

template <class T> Result<T> readJsonRecord(JsonReader& reader) {
    T record{};
    if (Result<void> read = readJsonValue(reader, record); !read) {
        return std::unexpected(read.error());
    }
    return record;
}

} // namespace zvz
