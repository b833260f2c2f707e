// The bytes of a font read into a string, big-endian numbers inside it and
// the place of its tables, for tests that break one thing in a real font.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zvz {

// A font held in a string, as the font checks read it.
inline std::span<const unsigned char> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

inline uint32_t fontNumber(const std::string& font, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(font.at(at + i));
    }
    return value;
}

inline void setFontNumber(std::string& font, size_t at, size_t width, uint32_t value) {
    for (size_t i = width; i > 0; --i, value >>= 8) {
        font.at(at + i - 1) = static_cast<char>(value & 0xff);
    }
}

// The directory entry of the table, 16 bytes: tag, checksum, offset, length.
inline size_t fontTableEntry(const std::string& font, std::string_view tag) {
    const uint32_t count = fontNumber(font, 4, 2);
    for (size_t entry = 12; entry < 12 + count * 16; entry += 16) {
        if (font.compare(entry, 4, tag) == 0) {
            return entry;
        }
    }
    throw std::runtime_error("the test font has no table " + std::string(tag));
}

inline size_t fontTableOffset(const std::string& font, std::string_view tag) {
    return fontNumber(font, fontTableEntry(font, tag) + 8, 4);
}

} // namespace zvz
