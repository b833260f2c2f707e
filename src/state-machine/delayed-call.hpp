// A single callback on an entity, run by the first system of the world step
// once the game clock reaches its due time, then removed.
#pragma once

#include "entity-world/entity.hpp"

#include <string_view>

namespace zvz {

class Registry;

struct DelayedCall {
    static constexpr std::string_view typeName = "state-machine.DelayedCall";

    using Function = void (*)(Registry&, Entity, void* argument);

    Function function = nullptr;
    double due = 0.0;
    // Handed to `function` untouched; its user owns what it points to.
    void* argument = nullptr;
};

// Walks the entities that held a DelayedCall when it began, from the last of
// the storage to the first, calling every call due at `clock`, then removes
// those calls. A call gone before its turn, or an entity gone before its
// called call is removed, is fatal.
void runDelayedCalls(Registry& registry, double clock);

} // namespace zvz
