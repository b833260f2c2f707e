// The screen's size and the Camera2D record the world pass draws through,
// both registered by the program entry at start-up.
#pragma once

#include "entity-world/type-id.hpp"
#include "game/game.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct Screen {
    static constexpr std::string_view typeName = "screen.Screen";

    float width = static_cast<float>(screenWidth);
    float height = static_cast<float>(screenHeight);
    float centreX = static_cast<float>(screenWidth) / 2;
    float centreY = static_cast<float>(screenHeight) / 2;
};

template <> struct QualifiedName<Camera2D> { static constexpr std::string_view value = "raylib.Camera2D"; };

// The camera's zoom when no camera settings say otherwise.
inline constexpr float defaultCameraZoom = 6.0f;

} // namespace zvz
