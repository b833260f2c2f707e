/*
 * Spawns the player's fireball: a red 8 by 8 rectangle body with no gravity or air drag, launched
 * horizontally at 100 or -100 pixels a second.
 */
#include "player/fireball.hpp"

#include "assets/sprite.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "player/player-states.hpp"

namespace zvz {
namespace {

constexpr Color fireballRed{230, 41, 55, 255};
constexpr Vector2 fireballSize{8, 8};
constexpr float fireballSpeed = 100.0f;

} // namespace

Entity spawnFireball(Registry& registry, Vector2 at, bool facingRight) {
    const Entity fireball = registry.create();
    registry.add(fireball, Tint{fireballRed});
    registry.add(fireball, NoGravity{});
    registry.add(fireball, NoAirDrag{});
    registry.add(fireball, Fireball{});
    RigidBody& body = registry.context<PhysicsWorld>().addBody(
        fireball, at, 1.0f, BodyDef{rectangleShape(fireballSize), 1.0f, 0.0f, false, false});
    *body.velocityX = facingRight ? fireballSpeed : -fireballSpeed;
    *body.velocityY = 0;
    return fireball;
}

// Casting takes a single step: the fireball starts at the player's body position, and the player
// returns to idle at once.
void Player::castFireball(const StateMachineContext& context) {
    spawnFireball(*context.registry, context.get<RigidBody>().position(),
                  context.get<HorizontalDirection>().facingRight);
    toIdle(context);
}

} // namespace zvz
