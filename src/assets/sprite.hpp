// What an entity draws: its sprite and which way it faces. Animation playback
// writes the sprite every step; world drawing reads it.
#pragma once

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct TextureComponent {
    static constexpr std::string_view typeName = "texture.TextureComponent";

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
    static constexpr std::string_view typeName = "player.HorizontalDirection";

    bool facingRight = false;
};

} // namespace zvz
