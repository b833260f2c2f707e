// The check a font file passes before raylib's font reader sees it. That
// reader trusts the file's table directory and reads wherever it points, so a
// file that is not a font, or whose directory points past its end, would take
// the game down instead of ending it with a line.
#pragma once

#include <cstddef>
#include <span>

namespace zvz {

// The largest font file the game reads.
inline constexpr size_t maxFontFileBytes = 64u * 1024u * 1024u;

// A TrueType or OpenType header, a table directory whose entries and tables
// all lie within the file, and glyphs that read within it (font-glyph-check.hpp).
bool fontTablesFit(std::span<const unsigned char> file);

} // namespace zvz
