// The context records the program entry registers right after building the
// Game record, in their fixed order, and the small ones that belong to the
// shell itself.
#pragma once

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

// Registers, in order: Allocator, Game, Io, RandomSource, Project (empty),
// EntityTypeRegistry (empty), Screen, Camera2D, the dialogue and quest states,
// InputState, FrameAllocator, DeferredActions, FrameCounter, FrameTime.
void registerContextRecords(Game& game);

} // namespace zvz
