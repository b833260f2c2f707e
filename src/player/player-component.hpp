// The player's control and progression record. For now it holds only the
// ground flags the physics step writes; the player module grows it.
#pragma once

#include <string_view>

namespace zvz {

struct PlayerComponent {
    static constexpr std::string_view typeName = "player.PlayerComponent";

    bool onGround = false;       // a contact of this step grounded the player
    bool wasOnGround = false;    // grounded at the end of the previous step
    bool landed = false;         // grounded in this step after a step without ground
    bool leftGround = false;     // the first step without ground after a grounded one
    bool doubleJumpUsed = false; // cleared on landing
};

} // namespace zvz
