// The forest boss's minion: a small walker that comes out of the boss with a
// random leap, patrols turning at walls and ledges, hurts by touch and dies
// after two hits. The boss counts its minions through this record's storage
// and eats them to heal.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct ForestBossSpawn {
    static constexpr std::string_view typeName = "monster.forest-boss-spawn.ForestBossSpawn";

    float speed = 600.0f; // patrol force per unit mass

    // The minion's own part of its spawning, on a monster entity made from
    // its template: the record and the first state.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void spawnState(const StateMachineContext& context);
    static void spawningState(const StateMachineContext& context);
    static void toWalk(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
};

} // namespace zvz
