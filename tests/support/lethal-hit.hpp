// A player struck down in the game's own frame loop: frames until it stands
// idle on the ground, a lethal hit, then frames until the step that removes
// it. Run once on a game of its own, it tells a test which frame that step
// falls in, so that a second, identical run can act just before it.
#pragma once

#include "actor/health.hpp"
#include "game/game.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"

namespace zvz::test {

// `frame` runs one frame of the loop; `beforeFrame(n)` runs before the n-th
// frame after the hit. The number of that frame whose step removed the
// player, 0 when it outlives `budget` frames.
template <class Frame, class BeforeFrame>
int framesFromLethalHitToRemoval(Game& game, Frame frame, BeforeFrame beforeFrame, int budget = 300) {
    const Entity player = game.player;
    const PlayerComponent& record = game.registry.get<PlayerComponent>(player);
    for (int i = 0; i < budget && !(record.ground.onGround &&
                                    Player::isInState({&game.registry, 0.0, player}, Player::idleState));
         ++i) {
        frame();
    }
    HealthComponent& health = game.registry.get<HealthComponent>(player);
    health.pendingDamage = health.health;
    for (int frames = 1; frames <= budget; ++frames) {
        beforeFrame(frames);
        frame();
        if (!game.registry.valid(player)) {
            return frames;
        }
    }
    return 0;
}

} // namespace zvz::test
