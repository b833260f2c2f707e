#include "entity-world/uuid.hpp"

#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "platform/log.hpp"

#include <algorithm>

namespace zvz {
namespace {

constexpr std::array<size_t, 4> dashPositions{8, 13, 18, 23};

} // namespace

int hexDigitValue(int c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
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
    if (text.size() != textLength || std::ranges::count(text, '-') != 4 ||
        !std::ranges::all_of(dashPositions, [&](size_t position) { return text[position] == '-'; })) {
        return std::unexpected(Error::MalformedUrn);
    }
    Uuid uuid;
    size_t k = 0;
    for (size_t position = 0; position < textLength;) {
        if (text[position] == '-') {
            ++position;
            continue;
        }
        const int high = hexDigitValue(text[position]);
        if (high < 0) {
            return std::unexpected(Error::InvalidHexChar);
        }
        const int low = hexDigitValue(text[position + 1]);
        if (low < 0) {
            return std::unexpected(Error::InvalidHexChar);
        }
        uuid.bytes[k++] = static_cast<uint8_t>(high * 16 + low);
        position += 2;
    }
    return uuid;
}

void logUuidParseFailed(std::string_view text, Error error) {
    logError("Could not deserialize UUID \"{}\": {}", text, error);
}

} // namespace zvz
