// Rocks and shots: non-colliding bodies that end on touch, through their
// owner's code, or when they leave the level.
#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/placeholder-sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"

namespace zvz {

// Builds the projectile on a fresh entity in this order: look, optional touch damage, destruction
// on touching the player, sound, then a box body. The box is centred on the position and sized by
// the shot, so size 10 by 10 gives -5 to 5. The launch impulse is velocity times mass, so the
// body's velocity changes by exactly shot.velocity.
Entity spawnProjectile(const StateMachineContext& shooter, const ProjectileSpec& shot) {
    Registry& registry = *shooter.registry;
    const Entity projectile = registry.create();
    const StateMachineContext made{&registry, shooter.time, projectile};
    if (shot.hasAnimation) {
        const AnimationSet& set =
            shot.animationSet != nullptr ? *shot.animationSet : registry.get<AnimationSet>(shooter.entity);
        addAnimation(registry, projectile, set, shot.animationName, shot.play, shot.loop, shooter.time);
    } else {
        addPlaceholderSprite(made, shot.size);
    }
    if (shot.hasDamageOnTouch) {
        registry.add(projectile, shot.damageOnTouch);
    }
    if (shot.destroyOnTouch) {
        registry.add(projectile, DestroyOnTouch{DestroyOnTouch::Kind::player});
    }
    playMonsterSound(registry, "klet-attack.wav");
    Vector2 position = shot.position;
    // A relative position is an offset from the shooter body's position.
    if (shot.relative) {
        const Vector2 origin = registry.get<RigidBody>(shooter.entity).position();
        position = {position.x + origin.x, position.y + origin.y};
    }
    const Bounds rect{{-shot.size.x / 2, -shot.size.y / 2}, {shot.size.x / 2, shot.size.y / 2}};
    RigidBody& body = spawnProjectileBody(registry, projectile, position, rect);
    if (!body.definition.isStatic) {
        const float mass = massOf(body.definition);
        body.applyImpulse({shot.velocity.x * mass, shot.velocity.y * mass});
    }
    // Every projectile ignores air drag. Gravity applies unless noGravity is set.
    registry.add(projectile, NoAirDrag{});
    if (shot.noGravity) {
        registry.add(projectile, NoGravity{});
    }
    // The Projectile marker is what destroyStrayProjectiles looks for.
    registry.add(projectile, Projectile{});
    return projectile;
}

// A fixed shot: looping "Projectile" animation, 10 by 10, 1 blockable touch damage, no gravity,
// offset from the shooter, and removed when it touches the player.
Entity fireMonsterShot(const StateMachineContext& shooter, const AnimationSet* set, Vector2 offset,
                       Vector2 velocity) {
    ProjectileSpec shot;
    shot.animationSet = set;
    shot.animationName = "Projectile";
    shot.play = true;
    shot.loop = true;
    shot.hasAnimation = true;
    shot.position = offset;
    shot.size = {10, 10};
    shot.velocity = velocity;
    shot.damageOnTouch = DamageOnTouch{.damage = 1, .active = true, .blockable = true};
    shot.hasDamageOnTouch = true;
    shot.noGravity = true;
    shot.relative = true;
    shot.destroyOnTouch = true;
    const Entity made = spawnProjectile(shooter, shot);
    playMonsterSound(*shooter.registry, "klet-attack.wav");
    return made;
}

RigidBody& spawnProjectileBody(Registry& registry, Entity entity, Vector2 position, const Bounds& rect) {
    const BodyDef definition{boxShape(rect.min, rect.max), 1.0f, 0.0f, false, false};
    return registry.context<PhysicsWorld>().addBody(entity, position, 1.0f, definition);
}

void destroyStrayProjectiles(Registry& registry) {
    const PhysicsWorld& world = registry.context<PhysicsWorld>();
    // Without valid level bounds, nothing counts as stray.
    if (!world.levelBoundsValid) {
        return;
    }
    std::vector<Entity>& stray = monsterScratch(registry).bodies;
    stray.clear();
    // Overlap is strict, so a projectile that only touches the level's edge already counts as
    // outside. Entities are gathered first and destroyed after the loop, so the view is not
    // changed while it is walked.
    for (const Entity entity : registry.view<Projectile, RigidBody>()) {
        if (!overlapsStrictly(registry.get<RigidBody>(entity).bounds(), world.levelBounds)) {
            stray.push_back(entity);
        }
    }
    for (const Entity entity : stray) {
        destroyEntity(registry, entity);
    }
}

} // namespace zvz
