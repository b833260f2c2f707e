// The marker components that change how the step moves a body. They carry no
// data: having one is the whole message.
#pragma once

#include <string_view>

namespace zvz {

// Resting on a solid tile or a static body after the last step; the step
// takes it from every entity and gives it again each step.
struct OnGround {
    static constexpr std::string_view typeName = "markers.OnGround";
};

// The body receives no gravity: the step takes back exactly what gravity gives it.
struct NoGravity {
    static constexpr std::string_view typeName = "markers.NoGravity";
};

// Flying drag instead of ground or air drag.
struct Flying {
    static constexpr std::string_view typeName = "markers.Flying";
};

// No drag and no stop while the body is on the ground.
struct NoFriction {
    static constexpr std::string_view typeName = "markers.NoFriction";
};

// No drag and no stop while the body is in the air; with `Flying`, no flying drag at all.
struct NoAirDrag {
    static constexpr std::string_view typeName = "markers.NoAirDrag";
};

} // namespace zvz
