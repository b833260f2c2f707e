// Shapes and texts in world pixels that any code may queue during a world
// step (the forest boss's states and health bar, the enter-area activator, a
// test monster). The next frame that draws the world draws them all through
// the camera, in the order queued, and empties the queue; a frame showing the
// pause menu leaves them for later.
#pragma once

#include <raylib.h>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zvz {

class Registry;

struct DebugRectangle {
    Vector2 min{};
    Vector2 max{};
    float thickness = 0.0f; // of the outline; a filled rectangle ignores it
    bool filled = false;
    Color color{};
};

struct DebugCircle {
    Vector2 centre{};
    float radius = 0.0f;
    bool filled = false;
    Color color{};
};

struct DebugLine {
    Vector2 start{};
    Vector2 end{};
    float thickness = 0.0f;
    Color color{};
};

// Owns its text, so the queuing code may pass a temporary.
struct DebugText {
    std::string text;
    Vector2 position{};
    Color color{};
};

// The alternative's index is the command's kind: rectangle 0, circle 1,
// line 2, text 3.
using DebugDrawCommand = std::variant<DebugRectangle, DebugCircle, DebugLine, DebugText>;

// The context record; registered empty at start-up.
struct DebugDrawQueue {
    static constexpr std::string_view typeName = "debug-draw.DebugDrawQueue";

    std::vector<DebugDrawCommand> commands;
};

// Appends the command to the registered queue (fatal when none is registered).
void debugDraw(Registry& registry, DebugDrawCommand command);

} // namespace zvz
