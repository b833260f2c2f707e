/*
 * Tests rigid-body bounds and impulses on bodies whose position, velocity and rotation are
 * pointers into BodyLanes storage, aimed there by pointInto. updateBounds writes aabbMin and
 * aabbMax, returns whether the box is exact, and caches world corners or the circle centre in the
 * shape: unrotated shapes get exact boxes, rotated rectangles get a wider square about the
 * position. The bit-level test pins unrotated corners to a rotation with cosine 1 and sine the
 * signed zero. applyImpulse divides by a mass taken from density and shape area.
 */
#include "physics/body-lanes.hpp"
#include "physics/rigid-body.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// A body in its own lanes at index 3, without a world.
struct LoneBody {
    BodyLanes lanes;
    RigidBody body;

    LoneBody(Shape shape, Vector2 position, float scale = 1.0f, float rotation = 0.0f) {
        // Called before pointInto so the lanes hold index 3 when the body's pointers are aimed at
        // it.
        lanes.growAllFor(3);
        body.pointInto(lanes, 3);
        *body.positionX = position.x;
        *body.positionY = position.y;
        *body.velocityX = 0.0f;
        *body.velocityY = 0.0f;
        *body.rotation = rotation;
        body.scale = scale;
        // Density 1, so a body's mass equals its shape's area.
        body.definition = {shape, 1.0f, 0.0f, false, true};
    }
};

void expectBounds(const RigidBody& body, Bounds expected, bool exact, const char* name) {
    // Float comparison with ulp slack for the rotated cases; the exact flag is compared strictly.
    EXPECT_FLOAT_EQ(body.aabbMin.x, expected.min.x) << name;
    EXPECT_FLOAT_EQ(body.aabbMin.y, expected.min.y) << name;
    EXPECT_FLOAT_EQ(body.aabbMax.x, expected.max.x) << name;
    EXPECT_FLOAT_EQ(body.aabbMax.y, expected.max.y) << name;
    EXPECT_EQ(body.aabbExact, exact) << name;
}

TEST(RectangleShape, CornersInOrderAroundTheCentre) {
    // Corners are at half the size on each side, in the order top left, top right, bottom right,
    // bottom left; before any update the world corners equal the local ones and cornersRotation is
    // 0.
    const RectangleShape rectangle = rectangleShape({16, 48});
    const std::array<Vector2, 4> expected{Vector2{-8, -24}, Vector2{8, -24}, Vector2{8, 24}, Vector2{-8, 24}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(rectangle.localCorners[k].x, expected[k].x);
        EXPECT_EQ(rectangle.localCorners[k].y, expected[k].y);
        EXPECT_EQ(rectangle.worldCorners[k].x, expected[k].x);
        EXPECT_EQ(rectangle.worldCorners[k].y, expected[k].y);
    }
    EXPECT_EQ(rectangle.cornersRotation, 0.0f);
}

TEST(RigidBody, BoundsOfShapes) {
    struct Case {
        const char* name;
        Shape shape;
        float scale;
        float rotation;
        Bounds expected;
        bool exact;
    };
    // Moving the local box 4 to the right puts its centre at (4, 0): at scale 2 the extent doubles
    // about that centre but the offset stays 4, giving x from 100 + 4 - 10 = 94 to 114.
    RectangleShape offCentre = rectangleShape({10, 20});
    for (Vector2& corner : offCentre.localCorners) {
        corner.x += 4;
    }
    // Rotated rectangles give the square 32 each side of the position (scale 1) or 16 (scale 0.5),
    // wider than the turned corners need, and report inexact. A circle at offset (3, -2) with
    // radius 5 spans 98..108 and 193..203; at scale 2 the radius doubles but the offset does not.
    const std::vector<Case> cases{
        {"unrotated rectangle", rectangleShape({16, 32}), 1, 0, {{92, 184}, {108, 216}}, true},
        {"negative zero counts as unrotated",
         rectangleShape({16, 32}),
         1,
         -0.0f,
         {{92, 184}, {108, 216}},
         true},
        {"scaled rectangle", rectangleShape({16, 32}), 2, 0, {{84, 168}, {116, 232}}, true},
        {"scale about the local box centre", offCentre, 2, 0, {{94, 180}, {114, 220}}, true},
        {"rotated rectangle", rectangleShape({16, 32}), 1, 0.5f, {{68, 168}, {132, 232}}, false},
        {"rotated and scaled", rectangleShape({16, 32}), 0.5f, 0.5f, {{84, 184}, {116, 216}}, false},
        {"circle", CircleShape{{3, -2}, {}, 5}, 1, 0, {{98, 193}, {108, 203}}, true},
        {"scaled circle keeps its offset", CircleShape{{3, -2}, {}, 5}, 2, 0, {{93, 188}, {113, 208}}, true},
    };
    for (const Case& c : cases) {
        LoneBody lone(c.shape, {100, 200}, c.scale, c.rotation);
        EXPECT_EQ(lone.body.updateBounds(), c.exact) << c.name;
        expectBounds(lone.body, c.expected, c.exact, c.name);
    }
}

TEST(RigidBody, WorldCornersFollowRotationAndRepeat) {
    LoneBody lone(rectangleShape({16, 32}), {100, 200}, 1.0f, 0.5f);
    lone.body.updateBounds();
    const auto& rectangle = std::get<RectangleShape>(lone.body.definition.shape);
    // Copied so the second update can be checked against the first.
    const auto first = rectangle.worldCorners;
    EXPECT_EQ(rectangle.cornersRotation, 0.5f);
    // Corner 0 (-8, -16) turned by 0.5 radians about the position.
    EXPECT_FLOAT_EQ(first[0].x, 100 + (-8 * std::cos(0.5f) + 16 * std::sin(0.5f)));
    EXPECT_FLOAT_EQ(first[0].y, 200 + (-8 * std::sin(0.5f) - 16 * std::cos(0.5f)));
    // A second update at the same rotation must give the same corners bit for bit.
    lone.body.updateBounds();
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(rectangle.worldCorners[k].x, first[k].x);
        EXPECT_EQ(rectangle.worldCorners[k].y, first[k].y);
    }
}

// Unrotated corners are the rotation by +-0 (cosine 1, sine the rotation)
// to the bit, signed zeros too: a corner on the position's own line with a
// position of -0 keeps the sign the rotation gives it.
TEST(RigidBody, UnrotatedCornersAreTheRotationByZeroBitForBit) {
    struct Case {
        const char* name;
        Vector2 position;
        float rotation;
        float scale;
    };
    RectangleShape touchingZero = rectangleShape({16, 32});
    touchingZero.localCorners = {Vector2{0, -16}, Vector2{8, -0.0f}, Vector2{8, 16}, Vector2{-0.0f, 16}};
    const std::vector<Case> cases{
        {"positive zero", {100, 200}, 0.0f, 1.0f},
        {"negative zero", {100, 200}, -0.0f, 1.0f},
        {"negative zero at a position of -0", {-0.0f, -0.0f}, -0.0f, 1.0f},
        {"positive zero at a position of -0", {-0.0f, -0.0f}, 0.0f, 1.0f},
        {"scaled at a position of -0", {-0.0f, -0.0f}, -0.0f, -2.0f},
    };
    // Compares raw bits because == treats +0 and -0 as equal.
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    for (const Case& c : cases) {
        LoneBody lone(touchingZero, c.position, c.scale, c.rotation);
        lone.body.updateBounds();
        const auto& corners = std::get<RectangleShape>(lone.body.definition.shape).worldCorners;
        // The reference keeps the rotation's own signed zero as the sine, so -0 rotations reach
        // the result's sign through the products.
        const float sine = c.rotation;
        const float cosine = 1.0f;
        for (size_t k = 0; k < 4; ++k) {
            // Scale multiplies the local corner before it is turned; a scale of -2 flips each
            // corner through the position.
            const Vector2 local{c.scale * touchingZero.localCorners[k].x,
                                c.scale * touchingZero.localCorners[k].y};
            const float x = c.position.x + local.x * cosine - local.y * sine;
            const float y = c.position.y + local.x * sine + local.y * cosine;
            EXPECT_EQ(bits(corners[k].x), bits(x)) << c.name << ", corner " << k;
            EXPECT_EQ(bits(corners[k].y), bits(y)) << c.name << ", corner " << k;
        }
    }
}

TEST(RigidBody, CircleCentreFollowsThePosition) {
    LoneBody lone(CircleShape{{3, -2}, {}, 5}, {100, 200});
    lone.body.updateBounds();
    const auto& circle = std::get<CircleShape>(lone.body.definition.shape);
    // Position (100, 200) plus the unscaled offset (3, -2).
    EXPECT_EQ(circle.center.x, 103);
    EXPECT_EQ(circle.center.y, 198);
}

TEST(RigidBody, ImpulseDividedByMass) {
    // A 16 x 16 rectangle at density 1 has mass 256, so an impulse of 10 gives 10/256.
    LoneBody lone(rectangleShape({16, 16}), {0, 0});
    lone.body.applyImpulse({10, 0});
    EXPECT_FLOAT_EQ(*lone.body.velocityX, 10.0f / 256.0f);
    EXPECT_EQ(*lone.body.velocityY, 0.0f);

    LoneBody circle(CircleShape{{}, {}, 2}, {0, 0});
    circle.body.definition.density = 2.0f;
    // Radius 2 at density 2 gives mass 8π, so an impulse of 8π gives velocity 1.
    circle.body.applyImpulse({0, 3.1415927f * 8});
    EXPECT_FLOAT_EQ(*circle.body.velocityY, 1.0f);

    LoneBody wall(rectangleShape({16, 16}), {0, 0});
    // A static body of infinite density must keep exactly zero velocity.
    wall.body.definition.isStatic = true;
    wall.body.definition.density = INFINITY;
    wall.body.applyImpulse({10, -10});
    EXPECT_EQ(*wall.body.velocityX, 0.0f);
    EXPECT_EQ(*wall.body.velocityY, 0.0f);
}

} // namespace
} // namespace zvz
