// The forest boss: an ancient tree woken to anger, filling its 128 x 128
// cell (its body is 116 x 116): root feet, a trunk with a hollow face and
// glowing eyes, branch arms and a heavy crown. One animation, "idle", which
// the game also plays as its death.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <cmath>

namespace zvz::demo {
namespace {

constexpr Color bark = rgb(0x6e4a2c);
constexpr Color barkDark = rgb(0x4a301c);
constexpr Color barkLight = rgb(0x94683e);
constexpr Color foliage = rgb(0x3a7a34);
constexpr Color foliageLight = rgb(0x62a84a);
constexpr Color foliageDark = rgb(0x24552a);
constexpr Color eyeGlow = rgb(0xd8ff5a);
constexpr Color moss = rgb(0x6a9a3a);

float fl(int value) {
    return static_cast<float>(value);
}

void drawBranch(Canvas& c, float x0, float y0, float x1, float y1, float width) {
    c.thickLine(x0, y0, x1, y1, width, bark);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // Three twig fingers at the end.
    for (int k = -1; k <= 1; ++k) {
        c.thickLine(x1, y1, x1 + dx * 0.25f - dy * 0.2f * fl(k), y1 + dy * 0.25f + dx * 0.2f * fl(k),
                    width * 0.35f, barkDark);
    }
}

void drawForestBoss(Canvas& c, int frame) {
    const float sway = std::sin(cycle(frame, 6)) * 2.0f;
    const float breathe = std::sin(cycle(frame, 6)) > 0.4f ? 1.0f : 0.0f;
    const float glow = 0.65f + 0.35f * std::sin(cycle(frame, 6) * 2.0f);

    // Roots spreading over the ground.
    for (int k = 0; k < 6; ++k) {
        const float x = 40.0f + fl(k) * 9.6f;
        const float spread = (x - 64.0f) * 1.1f;
        c.thickLine(x, 112.0f, x + spread, 126.0f, 7.0f - std::abs(fl(k) - 2.5f), barkDark);
    }
    // The trunk, a little wider at the foot.
    c.ellipse(64.0f, 86.0f + breathe, 30.0f, 36.0f, bark);
    c.rect(36, 80, 56, 36, bark);
    c.triangle(28.0f, 118.0f, 100.0f, 118.0f, 64.0f, 90.0f, bark);
    // Arms.
    drawBranch(c, 38.0f, 70.0f + breathe, 10.0f, 86.0f + sway, 8.0f);
    drawBranch(c, 90.0f, 70.0f + breathe, 118.0f, 84.0f - sway, 8.0f);
    // Crown of leaves.
    for (int k = 0; k < 9; ++k) {
        const float a = 3.14159265f * (fl(k) / 8.0f);
        const float x = 64.0f + std::cos(a) * 46.0f + sway * (1.0f - std::abs(std::cos(a)));
        const float y = 40.0f - std::sin(a) * 26.0f;
        c.disc(x, y, 17.0f, k % 2 == 0 ? foliage : foliageDark);
    }
    c.disc(64.0f + sway, 28.0f, 26.0f, foliage);
    c.shade(0.2f);
    // Bark grooves.
    for (int k = 0; k < 7; ++k) {
        const int x = 42 + k * 7 + static_cast<int>(hashNoise(k, 0, 5u) % 3u);
        c.line(x, 96 + static_cast<int>(hashNoise(k, 1, 5u) % 6u), x + 1, 116, barkDark);
    }
    // Leaf highlights.
    for (int k = 0; k < 40; ++k) {
        const int x = 14 + static_cast<int>(hashNoise(k, 2, 7u) % 100u);
        const int y = 6 + static_cast<int>(hashNoise(k, 3, 7u) % 46u);
        if (c.at(x, y).a > 0) {
            c.disc(fl(x) + sway * 0.5f, fl(y), 2.0f, foliageLight);
        }
    }
    // The face: deep sockets with glowing eyes, a hollow mouth.
    c.ellipse(50.0f, 66.0f + breathe, 8.0f, 6.0f, barkDark);
    c.ellipse(78.0f, 66.0f + breathe, 8.0f, 6.0f, barkDark);
    c.disc(51.0f, 66.0f + breathe, 3.5f, withAlpha(eyeGlow, glow));
    c.disc(79.0f, 66.0f + breathe, 3.5f, withAlpha(eyeGlow, glow));
    c.disc(51.0f, 66.0f + breathe, 1.5f, rgb(0xffffff));
    c.disc(79.0f, 66.0f + breathe, 1.5f, rgb(0xffffff));
    c.thickLine(40.0f, 56.0f + breathe, 58.0f, 60.0f + breathe, 3.0f, barkDark); // frowning brows
    c.thickLine(88.0f, 56.0f + breathe, 70.0f, 60.0f + breathe, 3.0f, barkDark);
    c.ellipse(64.0f, 90.0f + breathe, 12.0f, 7.0f + breathe, barkDark);
    for (int k = 0; k < 4; ++k) {
        const float x = 56.0f + fl(k) * 5.5f;
        c.triangle(x, 84.0f + breathe, x + 4.0f, 84.0f + breathe, x + 2.0f, 88.0f + breathe, barkLight);
    }
    // Moss and a falling leaf.
    c.ellipse(44.0f, 104.0f, 6.0f, 3.0f, moss);
    c.ellipse(86.0f, 100.0f, 5.0f, 2.5f, moss);
    const float leafY = 50.0f + fl(frame) * 10.0f;
    c.disc(100.0f - fl(frame) * 3.0f, leafY, 2.0f, foliageLight);
}

} // namespace

SheetSpec forestBossSheet() {
    SheetSpec s{"forest-boss", 128, 128, {}};
    s.add("idle", 6, 0.15f, [](Canvas& c, int f) { drawForestBoss(c, f); });
    return s;
}

} // namespace zvz::demo
