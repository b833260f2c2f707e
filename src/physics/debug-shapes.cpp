/*
 * Queues debug shapes placed from a body's bounds: the bounds outline, boxes offset from the
 * body's centre, and text labels. Each helper reads `RigidBody` through the registry or the state
 * machine context before anything is queued. Every shape goes through `debugDraw`, to be drawn
 * later.
 */
#include "physics/debug-shapes.hpp"

#include "actor/debug-draw-queue.hpp"
#include "physics/bounds.hpp"
#include "physics/rigid-body.hpp"

#include <string>

namespace zvz {

namespace {

constexpr float outlineThickness = 2.0f;
constexpr float labelGap = 32.0f;

// `fromCentre` moves the box's min corner away from the bounds centre, and `size` spans from
// there. For the near box with centre (500, 300): min (308, 300), max (324, 348).
void queueOffsetBox(Registry& registry, Entity entity, Vector2 fromCentre, Vector2 size) {
    const Vector2 centre = centreOf(registry.get<RigidBody>(entity).bounds());
    const Vector2 min{centre.x + fromCentre.x, centre.y + fromCentre.y};
    debugDraw(registry, DebugRectangle{.min = min,
                                       .max = {min.x + size.x, min.y + size.y},
                                       .thickness = outlineThickness,
                                       .filled = false,
                                       .color = debugRed});
}

} // namespace

void debugDrawBounds(const StateMachineContext& context) {
    const RigidBody& body = context.get<RigidBody>();
    debugDraw(*context.registry, DebugRectangle{.min = body.aabbMin,
                                                .max = body.aabbMax,
                                                .thickness = outlineThickness,
                                                .filled = false,
                                                .color = debugRed});
}

void debugDrawOffsetBoxNear(Registry& registry, Entity entity) {
    queueOffsetBox(registry, entity, {-192.0f, 0.0f}, {16.0f, 48.0f});
}

void debugDrawOffsetBoxFar(Registry& registry, Entity entity) {
    queueOffsetBox(registry, entity, {-320.0f, 0.0f}, {48.0f, 48.0f});
}

// The label sits at the left edge minus the gap, at half the height. With aabbMin (100, 200) and
// aabbMax (140, 260) it goes to (68, 230).
void debugStateLabel(const StateMachineContext& context, std::string_view label) {
    const RigidBody& body = context.get<RigidBody>();
    const Vector2 position{body.aabbMin.x - labelGap,
                           body.aabbMin.y + (body.aabbMax.y - body.aabbMin.y) * 0.5f};
    // Building a `std::string` copies the label, so the view passed in need not outlive the call.
    debugDraw(*context.registry, DebugText{.text = std::string(label), .position = position, .color = WHITE});
}

} // namespace zvz
