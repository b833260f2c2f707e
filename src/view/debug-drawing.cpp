/*
 * Replays the debug draw queue through raylib inside the caller's 2D camera. std::visit sends each
 * command, in queued order, to a filled or outlined rectangle, a filled or outlined circle, a
 * thick line or a text label. The list is then cleared, so the next world step starts from empty.
 */
#include "view/debug-drawing.hpp"

#include "actor/debug-draw-queue.hpp"
#include "assets/game-font.hpp"

#include <raylib.h>
#include <type_traits>
#include <variant>

namespace zvz {

namespace {

// In world units, because labels are drawn through the camera: at a zoom of 6 a label stands 48
// screen pixels tall.
constexpr float labelFontSize = 8.0f;

// Turns the min and max corners into raylib's x, y, width and height: min (2, 3) and max (10, 7)
// give {2, 3, 8, 4}.
Rectangle rectangleOf(const DebugRectangle& shape) {
    return {shape.min.x, shape.min.y, shape.max.x - shape.min.x, shape.max.y - shape.min.y};
}

} // namespace

void createDebugDrawQueue(Game& game) {
    game.registry.setContext(DebugDrawQueue{});
}

void drawQueuedShapes(Registry& registry) {
    DebugDrawQueue& queue = registry.context<DebugDrawQueue>();
    for (const DebugDrawCommand& command : queue.commands) {
        std::visit(
            [&](const auto& shape) {
                using QueuedShape = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<QueuedShape, DebugRectangle>) {
                    if (shape.filled) {
                        DrawRectangleV(shape.min, {shape.max.x - shape.min.x, shape.max.y - shape.min.y},
                                       shape.color);
                    } else {
                        DrawRectangleLinesEx(rectangleOf(shape), shape.thickness, shape.color);
                    }
                } else if constexpr (std::is_same_v<QueuedShape, DebugCircle>) {
                    if (shape.filled) {
                        DrawCircleV(shape.centre, shape.radius, shape.color);
                    } else {
                        DrawCircleLinesV(shape.centre, shape.radius, shape.color);
                    }
                } else if constexpr (std::is_same_v<QueuedShape, DebugLine>) {
                    DrawLineEx(shape.start, shape.end, shape.thickness, shape.color);
                } else {
                    // Every alternative not matched above lands here as a text label, drawn with
                    // no extra spacing between letters.
                    DrawTextEx(registry.context<GameFont>().font, shape.text.c_str(), shape.position,
                               labelFontSize, 0.0f, shape.color);
                }
            },
            command);
    }
    // The texts go; the list keeps its capacity for the next step's commands.
    queue.commands.clear();
}

} // namespace zvz
