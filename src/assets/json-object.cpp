/*
 * Reads one JSON object into caller-bound fields: each member name is looked up among the fields,
 * its value goes to that field's reader or is skipped when unknown, and a bitmask of fields
 * already read catches duplicates and, at the end, missing required keys.
 */
#include "assets/json-object.hpp"

#include "platform/panic.hpp"

#include <algorithm>
#include <cstdint>

namespace zvz {

Result<void> readJsonObject(JsonReader& reader, std::initializer_list<JsonField> fields) {
    if (fields.size() > 64) {
        panic("a JSON record reader knows at most 64 keys");
    }
    if (Result<void> begun = reader.expect(JsonToken::objectBegin); !begun) {
        return begun;
    }
    // Bit i is set once fields[i] has been read; the 64-field cap keeps every index inside this
    // mask.
    uint64_t seen = 0;
    while (true) {
        const Result<JsonToken> token = reader.next();
        if (!token) {
            return std::unexpected(token.error());
        }
        if (*token == JsonToken::objectEnd) {
            break;
        }
        // The grammar lets nothing but a member name or the end through here.
        if (*token != JsonToken::string) {
            return std::unexpected(Error::UnexpectedToken);
        }
        const std::string_view key = reader.text();
        const auto field = std::ranges::find(fields, key, &JsonField::key);
        if (field == fields.end()) {
            if (Result<void> skipped = reader.skipValue(); !skipped) {
                return skipped;
            }
            continue;
        }
        // The field's position picks its bit: the third field, index 2, is bit 4.
        const uint64_t bit = uint64_t{1} << (field - fields.begin());
        if ((seen & bit) != 0) {
            return std::unexpected(Error::DuplicateField);
        }
        seen |= bit;
        if (Result<void> read = field->read(reader, field->target); !read) {
            return read;
        }
    }
    // Runs only after objectEnd, so a missing required key is reported once the whole object has
    // been consumed.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields.begin()[i].required && (seen & (uint64_t{1} << i)) == 0) {
            return std::unexpected(Error::MissingField);
        }
    }
    return {};
}

} // namespace zvz
