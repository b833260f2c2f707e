// The whole window of a game, as the X server shows it, written to a PNG for
// a person to look at.
#pragma once

#include "support/x-window.hpp"

#include <raylib.h>
#include <string>
#include <vector>

namespace zvz::test {

inline void keepWindowPicture(const XWindowProbe& probe, const std::string& path) {
    const auto geometry = probe.geometry();
    if (!geometry) {
        return;
    }
    // The game puts its window at (1, 14), so its last column and rows lie
    // off the screen, where they cannot be read.
    const int width = geometry->width - 1;
    const int height = geometry->height - 14;
    const std::vector<uint32_t> read = probe.pixels(0, 0, width, height);
    if (read.empty()) {
        return;
    }
    Image image = GenImageColor(width, height, BLACK);
    auto* out = static_cast<Color*>(image.data);
    for (size_t i = 0; i < read.size(); ++i) {
        out[i] = Color{static_cast<unsigned char>(read[i] >> 16), static_cast<unsigned char>(read[i] >> 8),
                       static_cast<unsigned char>(read[i]), 255};
    }
    ExportImage(image, path.c_str());
    UnloadImage(image);
}

} // namespace zvz::test
