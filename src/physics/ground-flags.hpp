// The player's ground flags: what the physics step finds out each step about
// the player's footing, kept in the player's own record. Physics sits below
// the player module, so it owns this small record and reaches the player's
// copy through an accessor that the player module registers.
#pragma once

#include "entity-world/entity.hpp"

#include <string_view>

namespace zvz {

class Registry;

struct GroundFlags {
    bool onGround = false;       // a contact of this step grounded the player
    bool wasOnGround = false;    // grounded at the end of the previous step
    bool landed = false;         // grounded in this step after a step without ground
    bool leftGround = false;     // the first step without ground after a grounded one
    bool doubleJumpUsed = false; // cleared on landing
};

// Context record: the ground flags an entity keeps, or null for an entity
// that keeps none (every body but the player's). The result is good only
// until the next add or removal of the record that holds the flags, so the
// step asks again after every call out of physics.
struct GroundFlagsAccess {
    static constexpr std::string_view typeName = "physics.GroundFlagsAccess";

    GroundFlags* (*of)(Registry&, Entity) = nullptr;
};

} // namespace zvz
