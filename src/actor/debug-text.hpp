// A debug label an entity carries: the text its formatter writes, drawn
// beside the entity at `offset` from its body's top-left corner.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz {

struct DebugTextComponent {
    static constexpr std::string_view typeName = "debug-text.DebugTextComponent";

    using Formatter = void (*)(const StateMachineContext&, std::string& out);

    Vector2 offset{};
    Formatter formatter = nullptr;
};

} // namespace zvz
