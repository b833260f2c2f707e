// A JSON value of any shape, kept as read: the "properties" of a custom scene
// entity, whose meaning is known only once its entity type is resolved. Object
// members keep the file's order, numbers keep the text they were written as,
// so writing the value back gives the same text without white space.
#pragma once

#include "assets/json-reader.hpp"
#include "platform/error.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zvz {

struct JsonValue {
    enum class Kind : uint8_t { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    std::string text; // a string decoded, or a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    friend bool operator==(const JsonValue&, const JsonValue&) = default;
};

// Any one value. A key given twice in one object is DuplicateField, as in
// every other object of the game's files; the reader's nesting limit bounds
// the depth of the value.
Result<void> readJsonValue(JsonReader& reader, JsonValue& value);

// The value as compact JSON text into `into`; the number of bytes written,
// or WriteFailed when the text does not fit.
Result<size_t> writeCompactJson(const JsonValue& value, std::span<char> into);

} // namespace zvz
