// The persistent identifier of everything a data file names: 16 bytes,
// written as 36 lowercase hexadecimal characters in groups 8-4-4-4-12.
#pragma once

#include "platform/error.hpp"

#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace zvz {

class Registry;

struct Uuid {
    static constexpr size_t textLength = 36;

    std::array<uint8_t, 16> bytes{};

    // The text form into a caller's fixed buffer; allocates nothing.
    std::array<char, textLength> format() const;
    std::string toString() const;

    // Sixteen random bytes made into a version-4, RFC 4122 variant id.
    static Uuid fromRandomBytes(std::array<uint8_t, 16> randomBytes);
    // A new version-4 id from the random bytes of the registry's `Io` record.
    // No check against ids in use is made.
    static Uuid random(Registry& registry);

    // The inverse of `format`, lenient about case: MalformedUrn when the text
    // does not have the 8-4-4-4-12 shape, InvalidHexChar for a digit that is
    // not hexadecimal. Pure: neither allocates nor logs.
    static Result<Uuid> parse(std::string_view text);

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// The value of a hexadecimal digit in either case, or -1 for any other character.
int hexDigitValue(int c);

// "Could not deserialize UUID \"<text>\": error.<Name>"
void logUuidParseFailed(std::string_view text, Error error);

} // namespace zvz

template <> struct fmt::formatter<zvz::Uuid> : fmt::formatter<std::string_view> {
    auto format(const zvz::Uuid& uuid, fmt::format_context& context) const {
        const auto text = uuid.format();
        return fmt::formatter<std::string_view>::format(std::string_view(text.data(), text.size()), context);
    }
};

template <> struct std::hash<zvz::Uuid> {
    size_t operator()(const zvz::Uuid& uuid) const noexcept {
        uint64_t low = 0;
        uint64_t high = 0;
        for (size_t i = 0; i < 8; ++i) {
            low = (low << 8) | uuid.bytes[i];
            high = (high << 8) | uuid.bytes[i + 8];
        }
        return std::hash<uint64_t>{}(low ^ (high * 0x9E3779B97F4A7C15ull));
    }
};
