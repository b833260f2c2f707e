#include "assets/font-glyph-check.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zvz {
namespace {

// Big-endian reads that never leave their bytes: a read past the end yields
// 0 and marks the reader, and the caller refuses the font once it sees the mark.
struct Reader {
    std::span<const unsigned char> bytes;
    bool outside = false;

    uint32_t read(uint64_t at, size_t width) {
        if (at > bytes.size() || width > bytes.size() - at) {
            outside = true;
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            value = (value << 8) | bytes[at + i];
        }
        return value;
    }
    uint8_t u8(uint64_t at) { return static_cast<uint8_t>(read(at, 1)); }
    uint16_t u16(uint64_t at) { return static_cast<uint16_t>(read(at, 2)); }
    int16_t s16(uint64_t at) { return static_cast<int16_t>(read(at, 2)); }
    uint32_t u32(uint64_t at) { return read(at, 4); }
};

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// The first directory entry with the tag, as the font reader takes it, when
// it lies within the file and holds at least `minimum` bytes.
std::optional<Table> findTable(Reader& file, std::string_view tag, uint64_t minimum) {
    const uint16_t count = file.u16(4);
    for (uint64_t i = 0; i < count && !file.outside; ++i) {
        const uint64_t entry = 12 + i * 16;
        bool same = true;
        for (size_t c = 0; c < tag.size(); ++c) {
            same = same && file.u8(entry + c) == static_cast<unsigned char>(tag[c]);
        }
        if (same) {
            const Table table{file.u32(entry + 8), file.u32(entry + 12)};
            if (table.length < minimum || table.offset + table.length > file.bytes.size()) {
                return std::nullopt;
            }
            return table;
        }
    }
    return std::nullopt;
}

// What the glyph checks read of a font: where the outlines and their index
// lie, the index's offset width, the glyph count and the line height.
struct GlyphTables {
    Table glyf;
    Table loca;
    bool longOffsets = false;
    uint32_t glyphCount = 0;
    // Ascent less descent: the reader scales outlines so this fills the pixel size.
    int32_t lineHeight = 0;
};

// A glyph's place in "glyf", or an empty range for a glyph without outline.
struct GlyphRange {
    uint64_t offset = 0;
    uint64_t length = 0;
};

std::optional<std::vector<GlyphRange>> glyphRanges(Reader& file, const GlyphTables& font) {
    const uint64_t width = font.longOffsets ? 4 : 2;
    if ((uint64_t{font.glyphCount} + 1) * width > font.loca.length) {
        return std::nullopt;
    }
    std::vector<GlyphRange> ranges(font.glyphCount);
    auto offsetOf = [&](uint64_t glyph) -> uint64_t {
        const uint64_t at = font.loca.offset + glyph * width;
        return font.longOffsets ? file.u32(at) : uint64_t{file.u16(at)} * 2;
    };
    uint64_t start = offsetOf(0);
    for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph) {
        const uint64_t end = offsetOf(glyph + 1);
        if (end < start || end > font.glyf.length) {
            return std::nullopt;
        }
        ranges[glyph] = {font.glyf.offset + start, end - start};
        start = end;
    }
    return ranges;
}

// The bound the outline reader allocates for a simple glyph's points; a
// composite glyph sums those of its components.
constexpr uint64_t maxOutlinePoints = uint64_t{1} << 20;
// The reader allocates each glyph's image from its box at that scale; a box
// thousands of lines tall would ask for gigabytes. Tall mathematical glyphs
// reach a few lines.
constexpr int32_t maxGlyphLines = 16;
// Components nest a few levels in real fonts; the reader follows them by recursion.
constexpr int maxComponentDepth = 16;

struct Glyph {
    uint64_t points = 0;
    int height = 0;
    std::vector<uint16_t> components;
};

// Contour ends rising, the instructions, then flags and coordinates for
// every point, all within the glyph.
std::optional<Glyph> simpleGlyph(Reader& glyf, uint64_t at, uint64_t length, int contours) {
    const uint64_t end = at + length;
    uint64_t pos = at + 10;
    int32_t previousEnd = -1;
    for (int c = 0; c < contours; ++c, pos += 2) {
        const int32_t contourEnd = glyf.u16(pos);
        if (contourEnd <= previousEnd) {
            return std::nullopt;
        }
        previousEnd = contourEnd;
    }
    const uint64_t points = static_cast<uint64_t>(previousEnd) + 1;
    const uint64_t lastContourStart = contours > 1 ? glyf.u16(pos - 4) + uint64_t{1} : 0;
    pos += 2 + glyf.u16(pos);
    uint64_t coordinateBytes = 0;
    uint8_t flags = 0;
    uint32_t repeats = 0;
    for (uint64_t point = 0; point < points && pos <= end; ++point) {
        if (repeats == 0) {
            flags = glyf.u8(pos++);
            if (flags & 8) {
                repeats = glyf.u8(pos++);
            }
        } else {
            --repeats;
        }
        coordinateBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
        coordinateBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        // The reader looks one point past a contour that starts off the
        // curve; a last contour of one such point leaves it none.
        if (point == points - 1 && point == lastContourStart && !(flags & 1)) {
            return std::nullopt;
        }
    }
    if (glyf.outside || pos + coordinateBytes > end) {
        return std::nullopt;
    }
    return Glyph{points + 2 * static_cast<uint64_t>(contours), 0, {}};
}

// Component records, each placed by offsets (the reader cannot place one by
// matching points) and naming a glyph of the font.
std::optional<Glyph> compositeGlyph(Reader& glyf, uint64_t at, uint64_t length, uint32_t glyphCount) {
    const uint64_t end = at + length;
    Glyph glyph;
    uint64_t pos = at + 10;
    for (bool more = true; more;) {
        if (pos + 4 > end) {
            return std::nullopt;
        }
        const uint16_t flags = glyf.u16(pos);
        const uint16_t component = glyf.u16(pos + 2);
        if (!(flags & 2) || component >= glyphCount) {
            return std::nullopt;
        }
        pos += 4 + ((flags & 1) ? 4 : 2);
        pos += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (pos > end) {
            return std::nullopt;
        }
        glyph.components.push_back(component);
        more = flags & 0x20;
    }
    return glyph;
}

std::optional<std::vector<Glyph>> readGlyphs(Reader& file, const GlyphTables& font) {
    const std::optional<std::vector<GlyphRange>> ranges = glyphRanges(file, font);
    if (!ranges) {
        return std::nullopt;
    }
    std::vector<Glyph> glyphs(font.glyphCount);
    for (uint32_t i = 0; i < font.glyphCount; ++i) {
        const GlyphRange range = (*ranges)[i];
        if (range.length == 0) {
            continue;
        }
        if (range.length < 10) {
            return std::nullopt;
        }
        const int32_t width = file.s16(range.offset + 6) - file.s16(range.offset + 2);
        const int32_t height = file.s16(range.offset + 8) - file.s16(range.offset + 4);
        if (std::max(width, height) > maxGlyphLines * font.lineHeight) {
            return std::nullopt;
        }
        const int contours = file.s16(range.offset);
        const std::optional<Glyph> glyph =
            contours > 0   ? simpleGlyph(file, range.offset, range.length, contours)
            : contours < 0 ? compositeGlyph(file, range.offset, range.length, font.glyphCount)
                           : Glyph{};
        if (!glyph || file.outside) {
            return std::nullopt;
        }
        glyphs[i] = *glyph;
    }
    return glyphs;
}

// Components form no cycle, nest within the depth and expand to a bounded
// outline; each glyph is expanded once and keeps its nesting height.
bool componentsBounded(std::vector<Glyph>& glyphs) {
    enum class Visit : uint8_t { unseen, open, done };
    std::vector<Visit> visits(glyphs.size(), Visit::unseen);
    auto expand = [&](auto& self, uint16_t index, int depth) -> bool {
        if (visits[index] == Visit::done) {
            return depth + glyphs[index].height <= maxComponentDepth;
        }
        if (visits[index] == Visit::open || depth > maxComponentDepth) {
            return false;
        }
        visits[index] = Visit::open;
        Glyph& glyph = glyphs[index];
        for (const uint16_t component : glyph.components) {
            if (!self(self, component, depth + 1)) {
                return false;
            }
            glyph.points += glyphs[component].points;
            glyph.height = std::max(glyph.height, glyphs[component].height + 1);
            if (glyph.points > maxOutlinePoints) {
                return false;
            }
        }
        visits[index] = Visit::done;
        return true;
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!expand(expand, static_cast<uint16_t>(i), 0)) {
            return false;
        }
    }
    return true;
}

// The Unicode subtable the reader picks: the last Windows Unicode or Unicode
// platform entry of "cmap".
std::optional<uint64_t> unicodeSubtable(Reader& file, Table cmap) {
    const uint16_t count = file.u16(cmap.offset + 2);
    if (4 + uint64_t{count} * 8 > cmap.length) {
        return std::nullopt;
    }
    std::optional<uint64_t> chosen;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t record = cmap.offset + 4 + i * 8;
        const uint16_t platform = file.u16(record);
        const uint16_t encoding = file.u16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = cmap.offset + file.u32(record + 4);
        }
    }
    return chosen;
}

// A segment map looked up the way the reader does, with the search
// parameters the file gives, for every codepoint it can hold.
bool segmentMapFits(Reader& file, uint64_t map, uint32_t glyphCount) {
    const uint32_t segments = file.u16(map + 6) >> 1;
    const uint64_t endCodes = map + 14;
    const uint64_t glyphIdsBase = map + 14 + uint64_t{segments} * 6 + 2;
    for (uint32_t codepoint = 0; codepoint <= 0xffff && !file.outside; ++codepoint) {
        uint32_t searchRange = file.u16(map + 8) >> 1;
        uint32_t entrySelector = file.u16(map + 10);
        const uint32_t rangeShift = file.u16(map + 12) >> 1;
        uint64_t search = endCodes;
        if (codepoint >= file.u16(search + uint64_t{rangeShift} * 2)) {
            search += uint64_t{rangeShift} * 2;
        }
        search -= 2;
        for (; entrySelector > 0 && searchRange > 0; --entrySelector) {
            searchRange >>= 1;
            if (codepoint > file.u16(search + uint64_t{searchRange} * 2)) {
                search += uint64_t{searchRange} * 2;
            }
        }
        search += 2;
        const uint16_t item = static_cast<uint16_t>((search - endCodes) >> 1);
        const uint16_t start = file.u16(map + 14 + uint64_t{segments} * 2 + 2 + 2 * uint64_t{item});
        const uint16_t last = file.u16(endCodes + 2 * uint64_t{item});
        if (codepoint < start || codepoint > last) {
            continue;
        }
        const uint16_t rangeOffset = file.u16(glyphIdsBase + 2 * uint64_t{item});
        const uint16_t glyph =
            rangeOffset == 0
                ? static_cast<uint16_t>(codepoint +
                                        file.s16(map + 14 + uint64_t{segments} * 4 + 2 + 2 * uint64_t{item}))
                : file.u16(rangeOffset + uint64_t{codepoint - start} * 2 + glyphIdsBase + 2 * uint64_t{item});
        if (glyph >= glyphCount) {
            return false;
        }
    }
    return !file.outside;
}

// Every glyph the subtable can name lies within the font, and every entry the
// reader may look at lies within the file.
bool characterMapFits(Reader& file, Table cmap, uint32_t glyphCount) {
    const std::optional<uint64_t> map = unicodeSubtable(file, cmap);
    if (!map) {
        return false;
    }
    switch (file.u16(*map)) {
    case 0: {
        const uint16_t bytes = file.u16(*map + 2);
        for (uint64_t at = *map + 6; at < *map + bytes && !file.outside; ++at) {
            if (file.u8(at) >= glyphCount) {
                return false;
            }
        }
        break;
    }
    case 4:
        return segmentMapFits(file, *map, glyphCount);
    case 6: {
        const uint16_t count = file.u16(*map + 8);
        for (uint64_t i = 0; i < count && !file.outside; ++i) {
            if (file.u16(*map + 10 + i * 2) >= glyphCount) {
                return false;
            }
        }
        break;
    }
    case 12:
    case 13: {
        const bool ranged = file.u16(*map) == 12;
        const uint32_t groups = file.u32(*map + 12);
        for (uint64_t i = 0; i < groups && !file.outside; ++i) {
            const uint64_t group = *map + 16 + i * 12;
            const uint64_t first = file.u32(group);
            const uint64_t last = file.u32(group + 4);
            const uint64_t glyph = file.u32(group + 8);
            if (last >= first && glyph + (ranged ? last - first : 0) >= glyphCount) {
                return false;
            }
        }
        break;
    }
    case 2:
        // The reader stops on this high-byte mapping instead of reading it.
        return false;
    default:
        break;
    }
    return !file.outside;
}

} // namespace

bool fontGlyphsFit(std::span<const unsigned char> bytes) {
    Reader file{bytes};
    const std::optional<Table> head = findTable(file, "head", 54);
    const std::optional<Table> maxp = findTable(file, "maxp", 6);
    const std::optional<Table> hhea = findTable(file, "hhea", 36);
    const std::optional<Table> hmtx = findTable(file, "hmtx", 0);
    const std::optional<Table> cmap = findTable(file, "cmap", 4);
    const std::optional<Table> loca = findTable(file, "loca", 0);
    const std::optional<Table> glyf = findTable(file, "glyf", 0);
    if (!head || !maxp || !hhea || !hmtx || !cmap || !loca || !glyf) {
        return false;
    }
    const int16_t locaFormat = file.s16(head->offset + 50);
    GlyphTables font{*glyf, *loca, locaFormat == 1, file.u16(maxp->offset + 4),
                     file.s16(hhea->offset + 4) - file.s16(hhea->offset + 6)};
    if ((locaFormat != 0 && locaFormat != 1) || font.glyphCount == 0 || font.lineHeight <= 0) {
        return false;
    }

    const uint64_t longMetrics = file.u16(hhea->offset + 34);
    if (longMetrics == 0 || longMetrics > font.glyphCount ||
        longMetrics * 4 + (font.glyphCount - longMetrics) * 2 > hmtx->length) {
        return false;
    }

    std::optional<std::vector<Glyph>> glyphs = readGlyphs(file, font);
    return glyphs && componentsBounded(*glyphs) && characterMapFits(file, *cmap, font.glyphCount) &&
           !file.outside;
}

} // namespace zvz
