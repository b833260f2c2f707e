// The marker components that change how the step moves a body. They carry no
// data: having one is the whole message.
#pragma once

#include <string_view>

namespace zvz {

// Resting on a solid tile or a static body after the last step; the step
// takes it from every entity and gives it again each step.
struct OnGround {
    static constexpr std::string_view typeName = "on-ground.OnGround";
};

// The body receives no gravity: the step takes back exactly what gravity gives it.
struct NoGravity {
    static constexpr std::string_view typeName = "no-gravity.NoGravity";
};

// Flying drag instead of ground or air drag.
struct Flying {
    static constexpr std::string_view typeName = "flying.Flying";
};

// No drag and no stop while the body is on the ground.
struct NoFriction {
    static constexpr std::string_view typeName = "no-friction.NoFriction";
};

// No drag and no stop while the body is in the air; with `Flying`, no flying drag at all.
struct NoAirDrag {
    static constexpr std::string_view typeName = "no-air-drag.NoAirDrag";
};

} // namespace zvz
