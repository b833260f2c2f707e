#include "assets/json-values.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace zvz {
namespace {

bool writtenAsInteger(std::string_view number) {
    return number.find_first_of(".eE") == std::string_view::npos;
}

// For numbers beyond even the long double range, whose digits no conversion
// takes: a negative exponent makes them tiny, anything else huge.
bool beyondRangeIsTiny(std::string_view number) {
    const size_t exponent = number.find_first_of("eE");
    return exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
}

Result<long double> parseLongDouble(std::string_view number) {
    long double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        const bool negative = number.starts_with('-');
        const long double magnitude = beyondRangeIsTiny(number) ? 0.0L : HUGE_VALL;
        return negative ? -magnitude : magnitude;
    }
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::unexpected(Error::InvalidCharacter);
    }
    return value;
}

template <class Number>
Result<void> readNumber(JsonReader& reader, Number& value, Result<Number> (*parse)(std::string_view)) {
    const Result<std::string_view> number = reader.nextNumber();
    if (!number) {
        return std::unexpected(number.error());
    }
    const Result<Number> parsed = parse(*number);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    value = *parsed;
    return {};
}

// A whole number of at most seven digits, which every float and double
// holds exactly, so the conversion of its integer value is the correctly
// rounded one; "-0" keeps its sign. Tile positions and sizes are all such.
// A fraction of nothing but zeros, as some writers put whole numbers
// ("24.0"), changes nothing of that.
template <class Float> std::optional<Float> smallWholeNumber(std::string_view number) {
    const bool negative = !number.empty() && number.front() == '-';
    const std::string_view digits = number.substr(negative ? 1 : 0);
    int32_t magnitude = 0;
    size_t at = 0;
    for (; at < digits.size() && digits[at] != '.'; ++at) {
        const char digit = digits[at];
        if (at == 7 || digit < '0' || digit > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (digit - '0');
    }
    if (at == 0 || at + 1 == digits.size()) {
        return std::nullopt;
    }
    for (size_t zero = at + 1; zero < digits.size(); ++zero) {
        if (digits[zero] != '0') {
            return std::nullopt;
        }
    }
    const auto value = static_cast<Float>(magnitude);
    return negative ? -value : value;
}

// A number too large for the type is refused rather than read as an
// infinity: a position or size of infinity would put things nowhere, and
// arithmetic on it brings NaN into the world. Too small rounds to zero.
template <class Float> Result<Float> parseJsonFloat(std::string_view number) {
    if (const std::optional<Float> whole = smallWholeNumber<Float>(number)) {
        return *whole;
    }
    Float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Past the type's range: the wider conversion tells a huge number from a tiny one.
        const Result<long double> wide = parseLongDouble(number);
        if (!wide) {
            return std::unexpected(wide.error());
        }
        if (!(std::fabs(*wide) <= static_cast<long double>(std::numeric_limits<Float>::max()))) {
            return std::unexpected(Error::Overflow);
        }
        value = static_cast<Float>(*wide);
    } else if (error != std::errc{} || end != number.data() + number.size()) {
        return std::unexpected(Error::InvalidCharacter);
    }
    if (!std::isfinite(value)) {
        return std::unexpected(Error::Overflow);
    }
    return value;
}

} // namespace

Result<float> parseJsonF32(std::string_view number) {
    return parseJsonFloat<float>(number);
}

Result<double> parseJsonF64(std::string_view number) {
    return parseJsonFloat<double>(number);
}

Result<uint64_t> parseJsonU64(std::string_view number) {
    if (writtenAsInteger(number)) {
        if (number.starts_with('-')) {
            // Minus zero is still zero; every other negative value is out of range.
            return number.find_first_not_of('0', 1) == std::string_view::npos && number.size() > 1
                       ? Result<uint64_t>(0)
                       : std::unexpected(Error::Overflow);
        }
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc::result_out_of_range) {
            return std::unexpected(Error::Overflow);
        }
        if (error != std::errc{} || end != number.data() + number.size()) {
            return std::unexpected(Error::InvalidCharacter);
        }
        return value;
    }
    // A long double holds every 64-bit integer exactly, so the range test is exact.
    const Result<long double> value = parseLongDouble(number);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (std::isfinite(*value) && std::floor(*value) != *value) {
        return std::unexpected(Error::InvalidNumber);
    }
    if (*value < 0 || *value > 18446744073709551615.0L) {
        return std::unexpected(Error::Overflow);
    }
    return static_cast<uint64_t>(*value);
}

Result<void> readJsonValue(JsonReader& reader, float& value) {
    return readNumber(reader, value, parseJsonF32);
}

Result<void> readJsonValue(JsonReader& reader, double& value) {
    return readNumber(reader, value, parseJsonF64);
}

Result<void> readJsonValue(JsonReader& reader, uint64_t& value) {
    return readNumber(reader, value, parseJsonU64);
}

Result<void> readJsonValue(JsonReader& reader, bool& value) {
    const Result<JsonToken> token = reader.peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token != JsonToken::trueValue && *token != JsonToken::falseValue) {
        return std::unexpected(Error::UnexpectedToken);
    }
    if (const Result<JsonToken> taken = reader.next(); !taken) {
        return std::unexpected(taken.error());
    }
    value = *token == JsonToken::trueValue;
    return {};
}

Result<void> readJsonValue(JsonReader& reader, std::string& value) {
    const Result<std::string_view> text = reader.nextString();
    if (!text) {
        return std::unexpected(text.error());
    }
    value.assign(*text);
    return {};
}

Result<void> readJsonValue(JsonReader& reader, Uuid& value) {
    const Result<Uuid> uuid = readJsonUuid(reader);
    if (!uuid) {
        return std::unexpected(uuid.error());
    }
    value = *uuid;
    return {};
}

Result<void> readJsonValue(JsonReader& reader, std::array<float, 2>& pair) {
    if (Result<void> begun = reader.expect(JsonToken::arrayBegin); !begun) {
        return begun;
    }
    for (float& number : pair) {
        if (Result<void> read = readJsonValue(reader, number); !read) {
            return read;
        }
    }
    return reader.expect(JsonToken::arrayEnd);
}

Result<void> readJsonValue(JsonReader& reader, Vector2& pair) {
    std::array<float, 2> numbers{};
    if (Result<void> read = readJsonValue(reader, numbers); !read) {
        return read;
    }
    pair = {numbers[0], numbers[1]};
    return {};
}

Result<Uuid> readJsonUuid(JsonReader& reader) {
    // Decoding stops at a 37th byte: no identifier text is longer than 36.
    const Result<std::string_view> text = reader.nextString(Uuid::textLength);
    if (!text) {
        return std::unexpected(text.error() == Error::ValueTooLong ? Error::LengthMismatch : text.error());
    }
    return parseJsonUuid(*text);
}

Result<Uuid> parseJsonUuid(std::string_view text) {
    // A level names the same tileset in every tile: the last identifier
    // read is kept with its text, and the same text again is not parsed again.
    thread_local std::array<char, Uuid::textLength> lastText{};
    thread_local Uuid lastUuid;
    thread_local bool hasLast = false;
    if (text.size() != Uuid::textLength) {
        return std::unexpected(Error::LengthMismatch);
    }
    if (hasLast && std::memcmp(text.data(), lastText.data(), Uuid::textLength) == 0) {
        return lastUuid;
    }
    const Result<Uuid> uuid = Uuid::parse(text);
    if (!uuid) {
        return std::unexpected(Error::InvalidCharacter);
    }
    std::memcpy(lastText.data(), text.data(), Uuid::textLength);
    lastUuid = *uuid;
    hasLast = true;
    return uuid;
}

} // namespace zvz
