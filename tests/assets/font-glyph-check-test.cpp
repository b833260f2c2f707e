/*
 * Tests fontGlyphsFit, and that fontTablesFit also refuses, by breaking one part of the test font
 * per case. Glyphs reads the positions of the glyph-offset and outline tables and the glyph count
 * through fontTableOffset and fontNumber. It throws unless the offsets are four bytes wide, which
 * its arithmetic relies on. Each case edits a fresh copy with setFontNumber or replace and expects
 * both checks to fail. A last test rewrites a run of glyphs into a chain of components.
 */
#include "assets/font-file.hpp"
#include "assets/font-glyph-check.hpp"
#include "platform/files.hpp"
#include "support/font-bytes.hpp"
#include "support/test-project.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// The test font's glyph offsets, four bytes each, and a glyph's outline.
struct Glyphs {
    // Byte offsets of the glyph-offset and outline tables; count is the number of glyphs the loops
    // run over.
    size_t loca = 0;
    size_t glyf = 0;
    uint32_t count = 0;

    // Throws rather than mis-indexing, since offsetEntry multiplies by four and every case below
    // would otherwise edit the wrong bytes.
    explicit Glyphs(const std::string& font)
        : loca(fontTableOffset(font, "loca")), glyf(fontTableOffset(font, "glyf")),
          count(fontNumber(font, fontTableOffset(font, "maxp") + 4, 2)) {
        if (fontNumber(font, fontTableOffset(font, "head") + 50, 2) != 1) {
            throw std::runtime_error("the test font's glyph offsets are not four bytes wide");
        }
    }
    // Glyph 36 gives loca + 144.
    size_t offsetEntry(uint32_t glyph) const { return loca + glyph * 4; }
    // A stored offset is relative to the start of the outline table.
    size_t outline(const std::string& font, uint32_t glyph) const {
        return glyf + fontNumber(font, offsetEntry(glyph), 4);
    }
    // The first glyph with an outline whose contour count passes the test.
    uint32_t first(const std::string& font, const std::function<bool(int16_t)>& contours) const {
        // A glyph has an outline only when the next entry holds a larger offset. The outline's
        // first two bytes are read as a signed contour count, so components show up as negative
        // counts.
        for (uint32_t glyph = 0; glyph < count; ++glyph) {
            if (fontNumber(font, offsetEntry(glyph + 1), 4) > fontNumber(font, offsetEntry(glyph), 4) &&
                contours(static_cast<int16_t>(fontNumber(font, outline(font, glyph), 2)))) {
                return glyph;
            }
        }
        throw std::runtime_error("the test font has no such glyph");
    }
};

// The letter A of the test font; its outline is read for the game's characters.
constexpr uint32_t letterA = 36;

TEST(FontGlyphCheck, TheTestFontPasses) {
    const std::string font = *readWholeFile(testFontFile, maxFontFileBytes);
    EXPECT_TRUE(fontGlyphsFit(bytesOf(font)));
    EXPECT_TRUE(fontTablesFit(bytesOf(font)));
}

TEST(FontGlyphCheck, AFontWithOneBrokenPartIsRefused) {
    const std::string original = *readWholeFile(testFontFile, maxFontFileBytes);
    const Glyphs glyphs(original);
    const size_t hhea = fontTableOffset(original, "hhea");
    const size_t cmap = fontTableOffset(original, "cmap");
    struct Case {
        std::string_view what;
        std::function<void(std::string&)> breakIt;
    };
    const std::vector<Case> cases{
        // The shape of what once took raylib's outline reader down.
        {"outline offset far past the glyph data",
         [&](std::string& f) { setFontNumber(f, glyphs.offsetEntry(letterA), 4, 0x10000000); }},
        {"outline offsets going backwards",
         [&](std::string& f) {
             // A's end offset is set to the previous glyph's start, so A ends before it begins.
             setFontNumber(f, glyphs.offsetEntry(letterA + 1), 4,
                           fontNumber(f, glyphs.offsetEntry(letterA - 1), 4));
         }},
        {"last outline ending past the glyph data",
         [&](std::string& f) {
             // The final end offset (entry count, one past the last glyph) is set 4 bytes beyond
             // the outline table's length.
             const uint32_t glyfLength = fontNumber(f, fontTableEntry(f, "glyf") + 12, 4);
             setFontNumber(f, glyphs.offsetEntry(glyphs.count), 4, glyfLength + 4);
         }},
        {"glyph offsets cut short",
         [&](std::string& f) { setFontNumber(f, fontTableEntry(f, "loca") + 12, 4, glyphs.count * 4); }},
        {"points running past their outline",
         [&](std::string& f) {
             const size_t outline = glyphs.outline(f, letterA);
             const uint32_t contours = fontNumber(f, outline, 2);
             // The contour ends follow a 10-byte header, so with 3 contours the last end sits at
             // outline + 14. Raising it by 400 claims points the outline does not hold.
             const size_t lastEnd = outline + 10 + (contours - 1) * 2;
             setFontNumber(f, lastEnd, 2, fontNumber(f, lastEnd, 2) + 400);
         }},
        {"contour ends not rising",
         [&](std::string& f) {
             // By the same layout, outline + 12 is the second contour end. Zeroing it puts it no
             // higher than the first.
             const uint32_t glyph = glyphs.first(f, [](int16_t contours) { return contours >= 2; });
             setFontNumber(f, glyphs.outline(f, glyph) + 12, 2, 0);
         }},
        {"instructions longer than their outline",
         [&](std::string& f) {
             const size_t outline = glyphs.outline(f, letterA);
             // The instruction length sits right after the contour ends, at outline + 10 +
             // contours * 2.
             setFontNumber(f, outline + 10 + fontNumber(f, outline, 2) * 2, 2, 0xfff0);
         }},
        {"outline shorter than its header",
         [&](std::string& f) {
             // Eight bytes is less than the 10 bytes before the contour ends begin.
             setFontNumber(f, glyphs.offsetEntry(letterA + 1), 4,
                           fontNumber(f, glyphs.offsetEntry(letterA), 4) + 8);
         }},
        {"line one unit high, so that the letter A spans thousands of lines",
         [&](std::string& f) {
             // Judging by the two cases, height comes from the difference of these values: 1 minus
             // 0 gives one unit, and the next case makes them equal for zero.
             setFontNumber(f, hhea + 4, 2, 1);
             setFontNumber(f, hhea + 6, 2, 0);
         }},
        {"line of no height",
         [&](std::string& f) { setFontNumber(f, hhea + 6, 2, fontNumber(f, hhea + 4, 2)); }},
        {"glyph box far wider than a line",
         [&](std::string& f) {
             const size_t outline = glyphs.outline(f, letterA);
             // Read as signed 16-bit numbers these are -32768 and 32767, a box about 65535 units
             // wide.
             setFontNumber(f, outline + 2, 2, 0x8000);
             setFontNumber(f, outline + 6, 2, 0x7fff);
         }},
        {"component naming its own glyph",
         [&](std::string& f) {
             // outline + 12 holds the glyph that the first component names, so naming itself forms
             // a loop.
             const uint32_t glyph = glyphs.first(f, [](int16_t contours) { return contours < 0; });
             setFontNumber(f, glyphs.outline(f, glyph) + 12, 2, glyph);
         }},
        {"component past the last glyph",
         [&](std::string& f) {
             const uint32_t glyph = glyphs.first(f, [](int16_t contours) { return contours < 0; });
             // count is one past the last valid glyph index.
             setFontNumber(f, glyphs.outline(f, glyph) + 12, 2, glyphs.count);
         }},
        {"component placed by matching points",
         [&](std::string& f) {
             const uint32_t glyph = glyphs.first(f, [](int16_t contours) { return contours < 0; });
             const size_t flags = glyphs.outline(f, glyph) + 10;
             // Clearing the flag bit of value 2 switches the component from offsets to matched
             // points.
             setFontNumber(f, flags, 2, fontNumber(f, flags, 2) & ~2u);
         }},
        {"more long metrics than glyphs",
         [&](std::string& f) { setFontNumber(f, hhea + 34, 2, glyphs.count + 1); }},
        {"no long metrics", [&](std::string& f) { setFontNumber(f, hhea + 34, 2, 0); }},
        {"metrics table too short",
         [&](std::string& f) { setFontNumber(f, fontTableEntry(f, "hmtx") + 12, 4, 8); }},
        {"glyph offsets in an unknown width",
         [&](std::string& f) { setFontNumber(f, fontTableOffset(f, "head") + 50, 2, 2); }},
        {"no glyphs", [&](std::string& f) { setFontNumber(f, fontTableOffset(f, "maxp") + 4, 2, 0); }},
        {"character maps placed past the file",
         [&](std::string& f) {
             // The record count is at cmap + 2, and records are 8 bytes each from cmap + 4 with
             // their offset 4 bytes in. Each offset is moved far past the file.
             for (uint32_t i = 0; i < fontNumber(f, cmap + 2, 2); ++i) {
                 setFontNumber(f, cmap + 4 + i * 8 + 4, 4, 0xffffff00);
             }
         }},
        {"no Unicode character map",
         [&](std::string& f) {
             // The first two bytes of every record are set to 1, so no record names Unicode.
             for (uint32_t i = 0; i < fontNumber(f, cmap + 2, 2); ++i) {
                 setFontNumber(f, cmap + 4 + i * 8, 2, 1);
             }
         }},
        {"character map naming glyphs the font lacks",
         [&](std::string& f) {
             // The glyphs from the letter A on are cut off, their metrics with them.
             setFontNumber(f, fontTableOffset(f, "maxp") + 4, 2, letterA);
             // Cutting the long metrics to match keeps that part consistent, so only the character
             // map is wrong.
             setFontNumber(f, hhea + 34, 2, letterA);
         }},
        {"outlines in another format than glyph data",
         [&](std::string& f) { f.replace(fontTableEntry(f, "glyf"), 4, "CFF "); }},
    };
    // Each case starts from an untouched copy, so only one part is broken at a time.
    for (const Case& c : cases) {
        std::string font = original;
        c.breakIt(font);
        EXPECT_FALSE(fontGlyphsFit(bytesOf(font))) << c.what;
        EXPECT_FALSE(fontTablesFit(bytesOf(font))) << c.what;
    }
}

// Every glyph names the one before it: a nesting no real font reaches.
TEST(FontGlyphCheck, ComponentsNestedTooDeepAreRefused) {
    std::string font = *readWholeFile(testFontFile, maxFontFileBytes);
    const Glyphs glyphs(font);
    // Glyphs 4 to 40 each become one component placing the glyph before it.
    const std::string component("\xff\xff\0\0\0\0\0\0\0\0"
                                "\0\x02\0\0\0\0",
                                16);
    // Glyphs 4 to 40 make 37 levels of nesting.
    for (uint32_t glyph = 4; glyph <= 40; ++glyph) {
        const size_t outline = glyphs.outline(font, glyph);
        // A glyph whose outline is shorter than the component cannot be rewritten in place without
        // running into the next glyph, so the test is skipped.
        if (fontNumber(font, glyphs.offsetEntry(glyph + 1), 4) -
                fontNumber(font, glyphs.offsetEntry(glyph), 4) <
            component.size()) {
            GTEST_SKIP() << "glyph " << glyph << " of the test font is too small to rewrite";
        }
        font.replace(outline, component.size(), component);
        // outline + 12 names the glyph before, which links the chain.
        setFontNumber(font, outline + 12, 2, glyph - 1);
    }
    // Only the glyph check is expected to catch the depth.
    EXPECT_FALSE(fontGlyphsFit(bytesOf(font)));
}

} // namespace
} // namespace zvz
