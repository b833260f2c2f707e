/*
 * Appends a command, moved in, to the queue the registry holds as context.
 */
#include "actor/debug-draw-queue.hpp"

#include "entity-world/registry.hpp"

namespace zvz {

void debugDraw(Registry& registry, DebugDrawCommand command) {
    registry.context<DebugDrawQueue>().commands.push_back(std::move(command));
}

} // namespace zvz
