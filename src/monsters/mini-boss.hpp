// The mini boss: one body of one hit point that guards the fire stone and
// cycles through its phases in an arena of named points.
#pragma once

#include "entity-world/entity.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zvz {

struct MiniBoss {
    static constexpr std::string_view typeName = "mini-boss.MiniBoss";

    double phaseEnd = 0.0;
    uint64_t phaseIndex = 0;
    uint64_t volleySize = 10;
    uint64_t shotsFired = 0;
    double volleyInterval = 0.5; // seconds between two shots of a volley
    std::vector<Entity> spawned; // flame columns and shots not yet destroyed
    bool shotHitPlayer = false;

    // The first state. The phases are not here yet: the boss stays where it
    // was placed.
    static void initialState(const StateMachineContext& context);
};

} // namespace zvz
