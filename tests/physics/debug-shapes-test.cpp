/*
 * Checks the debug drawing helpers, which push commands onto the DebugDrawQueue kept in the
 * registry context: red outlines for a body's bounds and two offset boxes, and a text label for a
 * state.
 */
#include "actor/debug-draw-queue.hpp"
#include "physics/debug-shapes.hpp"
#include "support/physics-bodies.hpp"

#include <gtest/gtest.h>
#include <variant>

namespace zvz {
namespace {

// A 32 x 48 box centred on (100, 200): bounds (84, 176) to (116, 224).
struct BoxWithQueue : test::PhysicsScene {
    Entity box;

    BoxWithQueue() {
        registry.setContext(DebugDrawQueue{});
        box = test::addBox(registry, {100, 200}, {32, 48});
    }

    std::vector<DebugDrawCommand>& queued() { return registry.context<DebugDrawQueue>().commands; }
};

// Every outline is expected with thickness 2, not filled, in colour (230, 41, 55, 255).
void expectRedOutline(const DebugDrawCommand& command, Vector2 min, Vector2 max) {
    const auto* rectangle = std::get_if<DebugRectangle>(&command);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->min.x, min.x);
    EXPECT_EQ(rectangle->min.y, min.y);
    EXPECT_EQ(rectangle->max.x, max.x);
    EXPECT_EQ(rectangle->max.y, max.y);
    EXPECT_EQ(rectangle->thickness, 2.0f);
    EXPECT_FALSE(rectangle->filled);
    EXPECT_EQ(rectangle->color.r, 230);
    EXPECT_EQ(rectangle->color.g, 41);
    EXPECT_EQ(rectangle->color.b, 55);
    EXPECT_EQ(rectangle->color.a, 255);
}

TEST(DebugShapes, BoxesAreQueuedInOrderAroundTheBody) {
    BoxWithQueue scene;
    const StateMachineContext context{&scene.registry, 0.0, scene.box};
    debugDrawBounds(context);
    debugDrawOffsetBoxNear(scene.registry, scene.box);
    debugDrawOffsetBoxFar(scene.registry, scene.box);

    ASSERT_EQ(scene.queued().size(), 3u);
    expectRedOutline(scene.queued()[0], {84, 176}, {116, 224});
    // The near box spans x -92 to -76, the far one -220 to -172, and both span y 200 to 248.
    expectRedOutline(scene.queued()[1], {100 - 192, 200}, {100 - 176, 248});
    expectRedOutline(scene.queued()[2], {100 - 320, 200}, {100 - 272, 248});
}

TEST(DebugShapes, StateLabelOwnsItsTextLeftOfTheBody) {
    BoxWithQueue scene;
    {
        // The label string is destroyed before the queue is read, so the queued text must hold its
        // own copy.
        const std::string label = "initiate stunned";
        debugStateLabel({&scene.registry, 0.0, scene.box}, label);
    }
    ASSERT_EQ(scene.queued().size(), 1u);
    const auto* text = std::get_if<DebugText>(&scene.queued()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "initiate stunned");
    // The text sits 32 pixels left of the bounds' left edge at 84, at the body centre's height.
    EXPECT_EQ(text->position.x, 84 - 32);
    EXPECT_EQ(text->position.y, 200);
    EXPECT_EQ(text->color.r, 255);
    EXPECT_EQ(text->color.a, 255);
    // The text command is expected as the variant's fourth alternative, index 3.
    EXPECT_EQ(scene.queued()[0].index(), 3u);
}

TEST(DebugShapesDeathTest, LabelOfAnEntityWithoutBodyIsFatal) {
    BoxWithQueue scene;
    const Entity bodiless = scene.registry.create();
    EXPECT_DEATH(debugStateLabel({&scene.registry, 0.0, bodiless}, "dead"), "reached unreachable code");
}

} // namespace
} // namespace zvz
