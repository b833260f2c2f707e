// Where the boss's bar shows its red part at full health. The HUD draws from
// it, and whoever looks at the window for the bar reads the same place.
#pragma once

#include <raylib.h>

namespace zvz {

inline constexpr Color bossBarRed{230, 41, 55, 255};

// Inside the bar's white frame and black border, across the middle 40 % of
// the window less the border.
constexpr Rectangle bossBarFullFill(int windowWidth) {
    const auto width = static_cast<float>(windowWidth);
    return Rectangle{0.3f * width + 8, 72, 0.4f * width - 16, 8};
}

} // namespace zvz
