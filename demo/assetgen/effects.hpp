// Small effects shared by many sheets: hit particles, puffs of dust or smoke,
// sparkles and the arcs of swung weapons.
#pragma once

#include "assetgen/canvas.hpp"
#include "assetgen/sprite-sheet.hpp"

#include <cstdint>

namespace zvz::demo {

// Bits flying out from the centre and fading: the "Hit Particles" of creatures.
void burst(Canvas& canvas, int frame, int frames, Color main, Color accent, uint32_t seed);
// "Hit Particles": four frames of `burst` in a 16 x 16 cell, the effect the
// game spawns over a creature that is struck.
void addHitParticles(SheetSpec& sheet, Color main, Color accent, uint32_t seed);
// A cloud that swells and thins out.
void puff(Canvas& canvas, float cx, float cy, int frame, int frames, Color color, uint32_t seed);
// A four-pointed twinkle of `size` pixels from its centre.
void sparkle(Canvas& canvas, float cx, float cy, float size, Color color);
// A band along a circle from `fromDegrees` to `toDegrees`, brightest at the end.
void arc(Canvas& canvas, float cx, float cy, float radius, float fromDegrees, float toDegrees, float width,
         Color color);
// A pair of eyes looking in the facing direction (right).
void eyes(Canvas& canvas, float x, float y, float gap, Color white, Color pupil, bool closed);

} // namespace zvz::demo
