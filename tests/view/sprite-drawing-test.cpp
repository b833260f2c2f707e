/*
 * Tests spriteQuad, which turns a rigid body's position, scale and rotation, plus a sprite's
 * source frame, origin and flip flag, into the source rectangle, destination rectangle, origin and
 * rotation of one textured quad. LoneBody supplies a body backed by its own lanes.
 */
#include "physics/body-lanes.hpp"
#include "view/sprite-drawing.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

// A body in lanes of its own at `position`.
struct LoneBody {
    BodyLanes lanes;
    RigidBody body;

    LoneBody(Vector2 position, float scale, float rotation) {
        // Slot 0 must exist before the body points into it, since the lines below write through
        // those pointers.
        lanes.growAllFor(0);
        body.pointInto(lanes, 0);
        *body.positionX = position.x;
        *body.positionY = position.y;
        *body.rotation = rotation;
        body.scale = scale;
    }
};

TEST(SpriteQuad, FrameCentredOnTheBodyScaledShiftedByItsOriginAndMirroredWhenFlipped) {
    struct Case {
        const char* name;
        TextureComponent sprite;
        float scale;
        Rectangle source;
        Rectangle destination;
        Vector2 origin;
    };
    // Only the size matters here: without a source rectangle the quad uses the whole 64 by 32
    // texture.
    Texture2D sheet{};
    sheet.width = 64;
    sheet.height = 32;
    // At scale 2 the 16 by 24 frame becomes 32 by 48, centred on (100, 50) at (84, 26); origin (4,
    // 2) scales to (8, 4), and flipping negates both the source width and the origin x.
    const std::vector<Case> cases{
        {"a frame at scale 1",
         {.sourceMin = {16, 0}, .sourceMax = {32, 24}, .hasSource = true, .texture = sheet},
         1.0f,
         {16, 0, 16, 24},
         {100 - 8, 50 - 12, 16, 24},
         {0, 0}},
        {"flipped with origin (4, 2) at scale 2",
         {.sourceMin = {16, 0},
          .sourceMax = {32, 24},
          .hasSource = true,
          .origin = {4, 2},
          .texture = sheet,
          .flipped = true},
         2.0f,
         {16, 0, -16, 24},
         {100 - 16, 50 - 24, 32, 48},
         {-8, 4}},
        {"unflipped with the same origin",
         {.sourceMin = {16, 0}, .sourceMax = {32, 24}, .hasSource = true, .origin = {4, 2}, .texture = sheet},
         2.0f,
         {16, 0, 16, 24},
         {100 - 16, 50 - 24, 32, 48},
         {8, 4}},
        {"without a source rectangle: the whole texture",
         {.sourceMin = {16, 0}, .sourceMax = {32, 24}, .hasSource = false, .texture = sheet},
         0.5f,
         {0, 0, 64, 32},
         {100 - 16, 50 - 8, 32, 16},
         {0, 0}},
    };
    for (const Case& c : cases) {
        LoneBody lone({100, 50}, c.scale, 30.0f);
        const SpriteQuad quad = spriteQuad(lone.body, c.sprite);
        EXPECT_EQ(quad.source.x, c.source.x) << c.name;
        EXPECT_EQ(quad.source.y, c.source.y) << c.name;
        EXPECT_EQ(quad.source.width, c.source.width) << c.name;
        EXPECT_EQ(quad.source.height, c.source.height) << c.name;
        EXPECT_EQ(quad.destination.x, c.destination.x) << c.name;
        EXPECT_EQ(quad.destination.y, c.destination.y) << c.name;
        EXPECT_EQ(quad.destination.width, c.destination.width) << c.name;
        EXPECT_EQ(quad.destination.height, c.destination.height) << c.name;
        EXPECT_EQ(quad.origin.x, c.origin.x) << c.name;
        EXPECT_EQ(quad.origin.y, c.origin.y) << c.name;
        // Rotation passes through from the body unchanged.
        EXPECT_EQ(quad.rotation, 30.0f) << c.name;
    }
}

} // namespace
} // namespace zvz
