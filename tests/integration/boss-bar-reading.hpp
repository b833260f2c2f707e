// The forest boss's bar as the window shows it: the share of the band inside
// the full bar's red part that shows that red.
#pragma once

#include "support/x-window.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <raylib.h>
#include <vector>

namespace zvz::test {

// The red part of the full bar: from 0.3 x 1920 + 8 along 0.4 x 1920 - 16
// pixels, 8 high from y = 72; the band looked at lies inside it.
constexpr int barX = 600;
constexpr int barY = 74;
constexpr int barWidth = 720;
constexpr int barHeight = 4;

inline bool near(uint32_t pixel, Color colour) {
    const auto channel = [](uint32_t value, int shift) { return static_cast<int>(value >> shift & 0xFF); };
    return std::abs(channel(pixel, 16) - colour.r) <= 8 && std::abs(channel(pixel, 8) - colour.g) <= 8 &&
           std::abs(channel(pixel, 0) - colour.b) <= 8;
}

inline double bossBarShare(const XWindowProbe& probe) {
    const std::vector<uint32_t> band = probe.pixels(barX, barY, barWidth, barHeight);
    if (band.empty()) {
        return 0.0;
    }
    const auto red = std::ranges::count_if(band, [](uint32_t pixel) {
        return near(pixel, {230, 41, 55, 255});
    });
    return static_cast<double>(red) / static_cast<double>(band.size());
}

} // namespace zvz::test
