// The glyph half of the font check. raylib's font reader takes every offset
// and count inside a TrueType font's tables on trust: a glyph whose outline
// runs past its end, a component that names itself, or a character map that
// points elsewhere would take the game down inside that reader. This check
// follows the same offsets the reader will and refuses the file when any of
// them leaves the file, so a broken font ends the start-up with a line.
#pragma once

#include <span>

namespace zvz {

// A TrueType font with outlines ("glyf"), whose glyphs, horizontal metrics
// and Unicode character map all read within the file. Fonts with other
// outlines are refused: raylib's reader of those cannot be bounded.
bool fontGlyphsFit(std::span<const unsigned char> file);

} // namespace zvz
