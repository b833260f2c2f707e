// One sprite on its body: the frame's rectangle of the sheet, scaled by the
// body's scale and centred on the body's position, shifted and rotated about
// its origin, mirrored when flipped.
#pragma once

#include "assets/sprite.hpp"
#include "physics/rigid-body.hpp"

#include <raylib.h>

namespace zvz {

// What DrawTexturePro is given for a sprite.
struct SpriteQuad {
    Rectangle source{};
    Rectangle destination{};
    Vector2 origin{};
    float rotation = 0.0f;
};

SpriteQuad spriteQuad(const RigidBody& body, const TextureComponent& sprite);

void drawSprite(const RigidBody& body, const TextureComponent& sprite);

} // namespace zvz
