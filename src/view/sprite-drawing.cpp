/*
 * Builds the DrawTexturePro arguments for a sprite from its body's position, scale and rotation
 * and the sprite's frame, origin and flip, then draws it untinted.
 */
#include "view/sprite-drawing.hpp"

namespace zvz {

SpriteQuad spriteQuad(const RigidBody& body, const TextureComponent& sprite) {
    SpriteQuad quad;
    // Without a source rectangle the whole texture is the frame; sourceMin (16, 0) and sourceMax
    // (32, 16) give {16, 0, 16, 16}.
    quad.source = sprite.hasSource ? Rectangle{sprite.sourceMin.x, sprite.sourceMin.y,
                                               sprite.sourceMax.x - sprite.sourceMin.x,
                                               sprite.sourceMax.y - sprite.sourceMin.y}
                                   : Rectangle{0.0f, 0.0f, static_cast<float>(sprite.texture.width),
                                               static_cast<float>(sprite.texture.height)};
    const float scale = body.scale;
    // The destination takes the unflipped size: mirroring is the source's job.
    const float width = scale * quad.source.width;
    const float height = scale * quad.source.height;
    // Centred on the body: position (100, 50), scale 2 and a 16 x 16 frame give {84, 34, 32, 32}.
    quad.destination = {*body.positionX - 0.5f * width, *body.positionY - 0.5f * height, width, height};
    quad.origin = {sprite.origin.x * scale, sprite.origin.y * scale};
    // A negative source width makes raylib sample the frame mirrored; negating the origin's x
    // mirrors the sprite's offset from the body along with the picture.
    if (sprite.flipped) {
        quad.source.width = -quad.source.width;
        quad.origin.x = -quad.origin.x;
    }
    quad.rotation = *body.rotation;
    return quad;
}

void drawSprite(const RigidBody& body, const TextureComponent& sprite) {
    const SpriteQuad quad = spriteQuad(body, sprite);
    DrawTexturePro(sprite.texture, quad.source, quad.destination, quad.origin, quad.rotation, WHITE);
}

} // namespace zvz
