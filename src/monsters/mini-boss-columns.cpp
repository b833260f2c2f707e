// The mini boss's flame columns: tall still walls that stop the player
// alone (monsters, the boss and its shots pass through) and burn it for one
// health on touch, past the shield.
#include "monsters/mini-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/physics-world.hpp"

#include <limits>

namespace zvz {
namespace {

constexpr Vector2 columnSize{32.0f, 512.0f};

} // namespace

void MiniBoss::spawnFlameColumn(const StateMachineContext& context, Vector2 point) {
    ProjectileSpec column;
    column.hasAnimation = false;
    column.position = point;
    column.size = columnSize;
    column.damageOnTouch = DamageOnTouch{.damage = 1, .active = true, .blockable = false};
    column.hasDamageOnTouch = true;
    column.noGravity = true;
    column.relative = false;
    column.destroyOnTouch = false;
    const Entity made = spawnProjectile(context, column);
    trackSpawned(context.get<MiniBoss>(), context, made);
    Registry& registry = *context.registry;
    BodyDef& definition = registry.get<RigidBody>(made).definition;
    definition.density = std::numeric_limits<float>::infinity();
    definition.isStatic = true;
    definition.collides = true;
    registry.context<PhysicsWorld>().collisionGroups.add(made, "onlyCollidesWithPlayer");
}

} // namespace zvz
