// Moving by forces and turning to the player: the flyers' pushes and the
// facing every attack starts with.
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"

#include <cmath>

namespace zvz {

void applyForceAtAngle(const StateMachineContext& context, float magnitude, float angle) {
    context.get<HorizontalDirection>().facingRight = std::cos(angle) >= 0.0f;
    RigidBody& body = context.get<RigidBody>();
    if (body.definition.isStatic) {
        return;
    }
    // A force of magnitude x mass: the acceleration grows by magnitude.
    *body.accelerationX += magnitude * std::cos(angle);
    *body.accelerationY += magnitude * std::sin(angle);
}

float angleToPlayer(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Vector2 player = centreOf(registry.get<RigidBody>(playerEntity(registry)).bounds());
    const Vector2 self = centreOf(context.get<RigidBody>().bounds());
    return std::atan2(player.y - self.y, player.x - self.x);
}

void facePlayer(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    context.get<HorizontalDirection>().facingRight =
        context.get<RigidBody>().position().x <= registry.get<RigidBody>(playerEntity(registry)).position().x;
}

} // namespace zvz
