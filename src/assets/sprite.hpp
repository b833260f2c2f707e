// What an entity draws: its sprite, which way it faces, a colour rectangle
// over its body, and whether its layered sprite is hidden. Animation
// playback writes the sprite every step; world drawing reads all of them.
#pragma once

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct TextureComponent {
    static constexpr std::string_view typeName = "components.TextureComponent";

    Vector2 sourceMin{};    // top-left of the sheet rectangle, texture pixels
    Vector2 sourceMax{};    // bottom-right
    uint8_t sourceTag = 0;  // 1 wherever a source rectangle is written; drawing ignores it
    bool hasSource = false; // clear: the whole texture
    Vector2 origin{};
    Texture2D texture{};
    bool flipped = false; // mirrored horizontally
};

// The facing of the player and of monsters. Sheets are drawn facing left, so
// facing right is what mirrors the sprite.
struct HorizontalDirection {
    static constexpr std::string_view typeName = "direction.HorizontalDirection";

    bool facingRight = false;
};

// A filled rectangle of the body's bounds drawn in this colour over the
// sprites (fireballs, the mist form, the forest boss's orbs); it never tints
// a sprite. Only entities with a body show it.
struct Tint {
    static constexpr std::string_view typeName = "sprite.Tint";

    Color color{};
};

// Keeps an entity's sprite out of the layered pass; a sprite without a
// `DrawLayerComponent` ignores it. The player's blink toggles it.
struct Invisible {
    static constexpr std::string_view typeName = "components.Invisible";
};

} // namespace zvz
