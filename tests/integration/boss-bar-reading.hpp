// The forest boss's bar as the window shows it: the share of the band inside
// the full bar's red part that shows that red.
#pragma once

#include "interface/boss-bar-layout.hpp"
#include "support/x-window.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <raylib.h>
#include <vector>

namespace zvz::test {

inline bool near(uint32_t pixel, Color colour) {
    const auto channel = [](uint32_t value, int shift) { return static_cast<int>(value >> shift & 0xFF); };
    return std::abs(channel(pixel, 16) - colour.r) <= 8 && std::abs(channel(pixel, 8) - colour.g) <= 8 &&
           std::abs(channel(pixel, 0) - colour.b) <= 8;
}

// Read along the full bar, in the middle half of the red part's height.
inline double bossBarShare(const XWindowProbe& probe) {
    const std::optional<WindowGeometry> window = probe.geometry();
    if (!window) {
        return 0.0;
    }
    const Rectangle fill = bossBarFullFill(window->width);
    const std::vector<uint32_t> band =
        probe.pixels(static_cast<int>(fill.x), static_cast<int>(fill.y + fill.height / 4),
                     static_cast<int>(fill.width), static_cast<int>(fill.height / 2));
    if (band.empty()) {
        return 0.0;
    }
    const auto red = std::ranges::count_if(band, [](uint32_t pixel) {
        return near(pixel, bossBarRed);
    });
    return static_cast<double>(red) / static_cast<double>(band.size());
}

} // namespace zvz::test
