#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/service-hooks.hpp"
#include "combat/combat.hpp"
#include "combat/shield.hpp"
#include "entity-world/lent-lists.hpp"
#include "entity-world/registry.hpp"
#include "physics/rigid-body.hpp"

namespace zvz {

void applyContactDamage(Registry& registry, Entity player, double now) {
    // Any Invincible, even one that runs out this step, keeps the player
    // untouched: no damage, no has-hit update, no block.
    if (registry.has<Invincible>(player)) {
        return;
    }
    const Bounds playerBounds = registry.get<RigidBody>(player).bounds();
    // Lent: a step in which the shield stops a rock asks the heap for nothing.
    EntityLists::Lent destroyed(registry);
    bool blocked = false;
    for (const Entity entity : registry.view<DamageOnTouch, RigidBody>()) {
        if (registry.has<DeathComponent>(entity) || !registry.get<DamageOnTouch>(entity).active) {
            continue;
        }
        registry.get<DamageOnTouch>(entity).hasHit = false;
        const Bounds bounds = registry.get<RigidBody>(entity).bounds();
        if (!overlapsStrictly(bounds, playerBounds)) {
            continue;
        }
        // The guard rectangle already faces where the player looks.
        if (registry.get<DamageOnTouch>(entity).blockable && guardCovers(registry, player, bounds)) {
            if (registry.has<DestroyOnTouch>(entity)) {
                destroyed->push_back(entity);
            }
            blocked = true;
            continue;
        }
        DamageOnTouch& touch = registry.get<DamageOnTouch>(entity);
        if (registry.has<HealthComponent>(player)) {
            inflictDamage(registry.get<HealthComponent>(player), touch.damage);
        }
        touch.hasHit = true;
        // Copies: what is called may move the component values.
        const DamageOnTouch touched = touch;
        if (touched.callPlayerHurt && registry.hasContext<PlayerHooks>()) {
            registry.context<PlayerHooks>().forceHurt(registry, now, touched.hurtDuration);
        }
        if (touched.callback) {
            touched.callback(registry);
        }
    }
    for (const Entity entity : *destroyed) {
        if (registry.valid(entity)) {
            destroyEntity(registry, entity);
        }
    }
    if (blocked) {
        playShieldBlock(registry);
    }
}

} // namespace zvz
