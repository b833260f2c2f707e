// Typed reading of single JSON values: each reader takes exactly one value
// from the token stream or fails with the error the JSON rules give it
// (UnexpectedToken for a value of the wrong JSON type). Records are built
// from these with the object readers of json-object.hpp.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <array>
#include <cstdint>
#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz {

// The nearest 32-bit float.
Result<void> readJsonValue(JsonReader& reader, float& value);
// The nearest 64-bit float.
Result<void> readJsonValue(JsonReader& reader, double& value);
// A whole number from 0 to 18446744073709551615 (see `parseJsonU64`).
Result<void> readJsonValue(JsonReader& reader, uint64_t& value);
// The literal true or false; nothing else, not null, 0 or 1.
Result<void> readJsonValue(JsonReader& reader, bool& value);
// A string, escapes decoded.
Result<void> readJsonValue(JsonReader& reader, std::string& value);
// An identifier in its text form (see `readJsonUuid`).
Result<void> readJsonValue(JsonReader& reader, Uuid& value);
// An array of exactly two numbers.
Result<void> readJsonValue(JsonReader& reader, std::array<float, 2>& pair);
// The same pair as x and y.
Result<void> readJsonValue(JsonReader& reader, Vector2& pair);

// A string of exactly 36 bytes once decoded (else LengthMismatch) holding an
// identifier's text form, in either case (else InvalidCharacter). Any other
// token is UnexpectedToken. (Uuid sits below this module, so its JSON form is
// read here rather than by a member of its own.)
Result<Uuid> readJsonUuid(JsonReader& reader);
// The identifier in a decoded string, as `readJsonUuid` reads it:
// LengthMismatch unless it is 36 bytes, InvalidCharacter when it is none.
Result<Uuid> parseJsonUuid(std::string_view text);

// A JSON number's text as the nearest 32-bit float; beyond the float range
// that is an infinity or a zero.
Result<float> parseJsonF32(std::string_view number);

// A JSON number's text as the nearest 64-bit float; beyond the range that is
// an infinity or a zero.
Result<double> parseJsonF64(std::string_view number);

// A JSON number's text as an unsigned 64-bit integer. Written as an integer,
// a negative value or one above the range is Overflow. Written with a fraction
// or an exponent it must be whole (else InvalidNumber) and in range (else
// Overflow), so 7.0 and 7e0 give 7.
Result<uint64_t> parseJsonU64(std::string_view number);

} // namespace zvz
