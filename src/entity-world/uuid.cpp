#include "entity-world/uuid.hpp"

#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "platform/log.hpp"

#include <algorithm>

namespace zvz {
namespace {

constexpr std::array<size_t, 4> dashPositions{8, 13, 18, 23};

} // namespace

namespace {

constexpr std::array<int8_t, 256> hexDigitValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int c = 0; c < 10; ++c) {
        values['0' + c] = static_cast<int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        values['a' + c] = static_cast<int8_t>(10 + c);
        values['A' + c] = static_cast<int8_t>(10 + c);
    }
    return values;
}();

} // namespace

int hexDigitValue(int c) {
    return c >= 0 && c < 256 ? hexDigitValues[static_cast<size_t>(c)] : -1;
}

std::array<char, Uuid::textLength> Uuid::format() const {
    constexpr std::string_view digits = "0123456789abcdef";
    std::array<char, textLength> text{};
    size_t position = 0;
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (std::ranges::find(dashPositions, position) != dashPositions.end()) {
            text[position++] = '-';
        }
        text[position++] = digits[bytes[k] >> 4];
        text[position++] = digits[bytes[k] & 0x0F];
    }
    return text;
}

std::string Uuid::toString() const {
    const auto text = format();
    return {text.data(), text.size()};
}

Uuid Uuid::fromRandomBytes(std::array<uint8_t, 16> randomBytes) {
    Uuid uuid{randomBytes};
    uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

Uuid Uuid::random(Registry& registry) {
    std::array<uint8_t, 16> bytes{};
    registry.context<Io>().randomBytes(bytes);
    return fromRandomBytes(bytes);
}

Result<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != textLength ||
        !std::ranges::all_of(dashPositions, [&](size_t position) { return text[position] == '-'; })) {
        return std::unexpected(Error::MalformedUrn);
    }
    // Level files name a tileset in every tile, so this runs tens of
    // thousands of times per level: the digits straight through, checked
    // together at the end (a non-digit makes the sum negative). Only then is
    // it asked whether the culprit is a fifth dash, which makes the whole
    // text malformed rather than a digit wrong.
    constexpr std::array<uint8_t, 16> firstDigits{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    Uuid uuid;
    int anyBad = 0;
    for (size_t k = 0; k < firstDigits.size(); ++k) {
        const int high = hexDigitValues[static_cast<unsigned char>(text[firstDigits[k]])];
        const int low = hexDigitValues[static_cast<unsigned char>(text[firstDigits[k] + 1])];
        anyBad |= high | low;
        uuid.bytes[k] = static_cast<uint8_t>(high * 16 + low);
    }
    if (anyBad < 0) {
        return std::unexpected(std::ranges::count(text, '-') != 4 ? Error::MalformedUrn
                                                                  : Error::InvalidHexChar);
    }
    return uuid;
}

void logUuidParseFailed(std::string_view text, Error error) {
    logError("Could not deserialize UUID \"{}\": {}", escapedForLine(text), error);
}

} // namespace zvz
