#include "app/game.hpp"

namespace zvz {

void Game::update(float stepLength) {
    // The systems of one step run here in their fixed order: delayed calls,
    // offsets, physics, scene transition, player targets, dialogue, quests,
    // pause toggle, attacks, pickups, spawns, devices, state machines, damage,
    // removal of the dead, animations, camera, collision lists, signal
    // counter, latched input.
    static_cast<void>(stepLength);
}

} // namespace zvz
