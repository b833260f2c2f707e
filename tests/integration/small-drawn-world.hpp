// A small world built directly, as a level build and spawners would leave
// it, for the tests of the world pass: a baked level layer (blue, with a red
// tile at world (32, 0) to (48, 16)), a yellow sprite on a higher layer at
// (-40, 0), two unlayered sprites on one spot at (-40, 40) (green stored
// first, magenta second), a cyan tinted body at (40, 40) and the player, a
// 16 x 32 body at the origin, with the camera snapped onto it. Frames of the
// world pass are drawn into a picture of the window's size. A window must be
// open.
#pragma once

#include "support/drawn-world.hpp"
#include "support/offscreen-frame.hpp"
#include "view/camera.hpp"
#include "view/world-drawing.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>

namespace zvz::test {

inline constexpr Color layerBlue{0, 0, 128, 255};
inline constexpr Color layerRed{255, 0, 0, 255};
inline constexpr Color spriteYellow{255, 255, 0, 255};
inline constexpr Color firstGreen{0, 255, 0, 255};
inline constexpr Color secondMagenta{255, 0, 255, 255};
inline constexpr Color tintCyan{0, 255, 255, 255};
inline constexpr Color outlineRed{230, 41, 55, 255};
inline constexpr Color outlineWhite{255, 255, 255, 255}; // and the queued shapes of the tests

// The screen pixel of a world point, with the camera's target at the world's
// origin at zoom 6.
inline int screenX(float x) {
    return 960 + static_cast<int>(x * 6);
}
inline int screenY(float y) {
    return 540 + static_cast<int>(y * 6);
}

inline Texture2D filledTexture(int width, int height, Color colour) {
    Image image = GenImageColor(width, height, colour);
    const Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

struct SmallDrawnWorld {
    Game game;
    Registry& registry = game.registry;
    Texture2D layer{};
    Texture2D yellow = filledTexture(16, 16, spriteYellow);
    Texture2D green = filledTexture(16, 16, firstGreen);
    Texture2D magenta = filledTexture(16, 16, secondMagenta);
    OffscreenFrame frame;

    SmallDrawnWorld() {
        prepareWorldDrawing(game, {640, 360});
        Image layerImage = GenImageColor(640, 360, layerBlue);
        ImageDrawRectangle(&layerImage, 320 + 32, 180, 16, 16, layerRed);
        layer = LoadTextureFromImage(layerImage);
        UnloadImage(layerImage);
        addSprite(registry, {0, 0}, layer, 0);
        addSprite(registry, {-40, 0}, yellow, 5);
        addSprite(registry, {-40, 40}, green, std::nullopt);
        addSprite(registry, {-40, 40}, magenta, std::nullopt);
        registry.add(addStillBody(registry, {40, 40}, {8, 8}), Tint{tintCyan});
        game.player = addStillBody(registry, {0, 0}, {16, 32});
        Camera::snap(game);
    }

    ~SmallDrawnWorld() {
        for (const Texture2D texture : {layer, yellow, green, magenta}) {
            UnloadTexture(texture);
        }
    }

    SmallDrawnWorld(const SmallDrawnWorld&) = delete;
    SmallDrawnWorld& operator=(const SmallDrawnWorld&) = delete;

    // One world pass, as a frame draws it while the world is shown.
    Picture drawn() {
        return frame.draw([&] { drawWorld(game); });
    }
};

inline int countOf(const Picture& picture, Color colour, int x, int y, int width, int height) {
    int found = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            found += picture.at(column, row) == colour ? 1 : 0;
        }
    }
    return found;
}

// The colour at a world point.
inline Color at(const Picture& picture, Vector2 world) {
    return picture.at(screenX(world.x), screenY(world.y));
}

} // namespace zvz::test
