/*
 * Checks a font file before raylib's font reader sees it. It requires a 12-byte header starting
 * with one of five accepted version tags and a table directory of 16-byte entries that fits in the
 * file. Each table's offset plus length must also end within the file. A file that passes all of
 * this is then checked glyph by glyph by fontGlyphsFit.
 */
#include "assets/font-file.hpp"

#include "assets/font-glyph-check.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace zvz {
namespace {

constexpr size_t headerSize = 12;
constexpr size_t directoryEntrySize = 16;

uint32_t bigEndian32(std::span<const unsigned char> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

uint16_t bigEndian16(std::span<const unsigned char> bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

bool knownVersion(std::span<const unsigned char> file) {
    constexpr std::array<std::array<unsigned char, 4>, 5> versions{{
        {0x00, 0x01, 0x00, 0x00},
        {'1', 0x00, 0x00, 0x00},
        {'t', 'r', 'u', 'e'},
        {'t', 'y', 'p', '1'},
        {'O', 'T', 'T', 'O'},
    }};
    for (const auto& version : versions) {
        // The size test before this call guarantees at least 12 bytes, so the four bytes compared
        // always exist.
        if (std::memcmp(file.data(), version.data(), version.size()) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool fontTablesFit(std::span<const unsigned char> file) {
    if (file.size() < headerSize || !knownVersion(file)) {
        return false;
    }
    const size_t tableCount = bigEndian16(file, 4);
    // The count is at most 65535, so the sum stays far below overflow. Three tables, for example,
    // need 12 + 3 * 16 = 60 bytes.
    if (tableCount == 0 || headerSize + tableCount * directoryEntrySize > file.size()) {
        return false;
    }
    for (size_t i = 0; i < tableCount; ++i) {
        const size_t entry = headerSize + i * directoryEntrySize;
        // Both values are widened to 64 bits so their sum cannot wrap. In 32 bits, offset
        // 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 and pass.
        const uint64_t offset = bigEndian32(file, entry + 8);
        const uint64_t length = bigEndian32(file, entry + 12);
        if (offset + length > file.size()) {
            return false;
        }
    }
    return fontGlyphsFit(file);
}

} // namespace zvz
