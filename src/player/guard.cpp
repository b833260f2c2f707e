/*
 * Places the shield rectangle for a player's body. It is one body width wide and 1.2 widths tall,
 * and it sits 0.6 widths ahead.
 */
#include "assets/sprite.hpp"
#include "physics/bounds.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"

namespace zvz::Player {

GuardRect guardRect(Registry& registry, Entity player) {
    const Bounds bounds = registry.get<RigidBody>(player).bounds();
    const float width = bounds.max.x - bounds.min.x;
    const float facing = registry.get<HorizontalDirection>(player).facingRight ? 1.0f : -1.0f;
    // The shield is held ahead at chest height, and low while ducking.
    const Vector2 middle = centreOf(bounds);
    // For a body 10 wide centred at (100, 50) and facing right, the shield centre is (106, 44), or
    // (106, 62) while ducking.
    const Vector2 centre{middle.x + 0.6f * width * facing,
                         middle.y + (isDucking(registry) ? 1.2f * width : -0.6f * width)};
    return {{centre.x - width / 2, centre.y - 0.6f * width}, {centre.x + width / 2, centre.y + 0.6f * width}};
}

bool isDucking(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    // The duck check reads the state of the player found by findPlayer.
    return player && isInState({&registry, 0.0, *player}, duckState);
}

} // namespace zvz::Player
