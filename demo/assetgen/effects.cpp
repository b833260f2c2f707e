/*
 * Procedural effects painted onto a Canvas for one animation frame at a time. burst and puff turn
 * a frame index and frame count into a time between 0 and 1 and move a fixed set of discs with it.
 * Their noiseUnit arguments hold only the disc index and the seed, never the frame, so the random
 * part of each disc stays the same from frame to frame. addHitParticles registers burst as a
 * four-frame animation in a 16 x 16 cell on a SheetSpec.
 */
#include "assetgen/effects.hpp"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace zvz::demo {

void burst(Canvas& canvas, int frame, int frames, Color main, Color accent, uint32_t seed) {
    const float cx = static_cast<float>(canvas.width()) / 2.0f;
    const float cy = static_cast<float>(canvas.height()) / 2.0f;
    // The half-frame offset keeps t strictly between 0 and 1. With 4 frames t is 0.125, 0.375,
    // 0.625 and 0.875, so no frame shows every particle stacked at the centre.
    const float t = (static_cast<float>(frame) + 0.5f) / static_cast<float>(frames);
    const float reach = std::min(cx, cy) - 1.0f;
    for (int k = 0; k < 9; ++k) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + noiseUnit(k, 0, seed)) / 9.0f;
        const float speed = 0.55f + 0.45f * noiseUnit(k, 1, seed);
        // Distance grows with sqrt(t), so particles fly out fast and then slow down. reach leaves
        // one pixel of margin inside the nearer half-extent of the cell.
        const float d = reach * speed * std::sqrt(t);
        const float size = (k % 3 == 0 ? 2.0f : 1.4f) * (1.15f - t);
        const Color color = withAlpha(k % 2 == 0 ? main : accent, 1.0f - 0.6f * t);
        // The t*t term pulls particles down by up to 2 pixels as they fly, like gravity.
        canvas.disc(cx + std::cos(angle) * d, cy + std::sin(angle) * d + t * t * 2.0f, size, color);
    }
    // Only the first frame gets the white flash at the centre.
    if (frame == 0) {
        sparkle(canvas, cx, cy, reach * 0.6f, withAlpha(Color{255, 255, 255, 255}, 0.9f));
    }
}

void addHitParticles(SheetSpec& sheet, Color main, Color accent, uint32_t seed) {
    sheet
        .add("Hit Particles", 4, 0.05f, 16, 16, [=](Canvas& c, int f) { burst(c, f, 4, main, accent, seed); })
        .noOutline();
}

void puff(Canvas& canvas, float cx, float cy, int frame, int frames, Color color, uint32_t seed) {
    // t runs from 1/(frames+1) to frames/(frames+1), for example 0.25, 0.5 and 0.75 for three
    // frames. The alpha factor 1 - t*t therefore stays above 0 on the last frame.
    const float t = (static_cast<float>(frame) + 1.0f) / static_cast<float>(frames + 1);
    for (int k = 0; k < 6; ++k) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 6.0f + noiseUnit(k, 3, seed);
        const float d = 2.0f + 5.0f * t;
        const float r = (2.5f + 1.5f * noiseUnit(k, 4, seed)) * (0.6f + t);
        canvas.disc(cx + std::cos(angle) * d, cy + std::sin(angle) * d * 0.7f - t * 3.0f, r,
                    withAlpha(lighten(color, 0.1f * static_cast<float>(k % 3)), 0.85f * (1.0f - t * t)));
    }
}

void sparkle(Canvas& canvas, float cx, float cy, float size, Color color) {
    const int x = static_cast<int>(std::floor(cx));
    const int y = static_cast<int>(std::floor(cy));
    // reach is the arm length in whole pixels. The horizontal pass draws the centre pixel, so the
    // vertical pass skips d == 0 to avoid drawing it a second time.
    const int reach = static_cast<int>(std::lround(size));
    for (int d = -reach; d <= reach; ++d) {
        // Alpha falls linearly from the colour's own alpha at the centre to 40% of it at the arm
        // tips. max(reach, 1) avoids a division by zero when size rounds to 0.
        const Color faded = withAlpha(color, static_cast<float>(color.a) / 255.0f *
                                                 (1.0f - 0.6f * std::abs(static_cast<float>(d)) /
                                                             static_cast<float>(std::max(reach, 1))));
        canvas.pixel(x + d, y, faded);
        if (d != 0) {
            canvas.pixel(x, y + d, faded);
        }
    }
}

void arc(Canvas& canvas, float cx, float cy, float radius, float fromDegrees, float toDegrees, float width,
         Color color) {
    // Places one disc about every 4 degrees, with at least 4 steps. A 90 degree swing gives 22
    // steps, so 23 discs are drawn.
    const int steps = std::max(4, static_cast<int>(std::abs(toDegrees - fromDegrees) / 4.0f));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float angle =
            (fromDegrees + (toDegrees - fromDegrees) * t) * std::numbers::pi_v<float> / 180.0f;
        const float x = cx + std::cos(angle) * radius;
        const float y = cy + std::sin(angle) * radius;
        // Discs grow from 35% to full width and from 25% to full alpha toward toDegrees, so the
        // stroke is heaviest at its end.
        canvas.disc(x, y, width * (0.35f + 0.65f * t) / 2.0f,
                    withAlpha(color, static_cast<float>(color.a) / 255.0f * (0.25f + 0.75f * t)));
    }
}

void eyes(Canvas& canvas, float x, float y, float gap, Color white, Color pupil, bool closed) {
    // Two eyes, gap pixels apart. A closed eye is a 3 x 1 line. An open eye is a 2 x 3 white block
    // with a 1 x 2 pupil in its right column, lower two rows.
    for (const float ex : {x, x + gap}) {
        if (closed) {
            canvas.rect(static_cast<int>(ex) - 1, static_cast<int>(y), 3, 1, pupil);
            continue;
        }
        canvas.rect(static_cast<int>(ex) - 1, static_cast<int>(y) - 1, 2, 3, white);
        canvas.rect(static_cast<int>(ex), static_cast<int>(y), 1, 2, pupil);
    }
}

} // namespace zvz::demo
