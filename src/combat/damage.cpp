#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/animation-playback.hpp"
#include "combat/combat.hpp"
#include "entity-world/lent-lists.hpp"
#include "entity-world/registry.hpp"

#include <vector>

namespace zvz {
namespace {

// Due once the death animation has played, when the settings name one and
// let the entity be destroyed; due at once otherwise.
DeathComponent deathOf(Registry& registry, Entity entity, double now) {
    if (registry.has<DeathSettingsComponent>(entity) && registry.has<AnimationSet>(entity)) {
        const DeathSettingsComponent& settings = registry.get<DeathSettingsComponent>(entity);
        if (settings.destroyWhenDue && settings.animation) {
            const Animation& animation =
                findAnimationOrExit(registry.get<AnimationSet>(entity), *settings.animation);
            return {.until = now + static_cast<double>(totalLength(animation)), .hasTimer = true};
        }
    }
    return {.until = 0.0, .hasTimer = true};
}

} // namespace

void expireInvincibility(Registry& registry, double now) {
    for (const Entity entity : registry.view<HealthComponent, Invincible>()) {
        const Invincible invincible = registry.get<Invincible>(entity);
        if (invincible.timed && invincible.until <= now) {
            registry.remove<Invincible>(entity);
        } else {
            registry.get<HealthComponent>(entity).pendingDamage = 0;
        }
    }
}

void applyDamage(Registry& registry, double now) {
    // A copy: hit callbacks may add or take away health anywhere.
    EntityLists::Lent entities(registry);
    const std::span<const Entity> members = registry.storageFor<HealthComponent>().set().dense();
    entities->assign(members.begin(), members.end());
    for (auto entity = entities->rbegin(); entity != entities->rend(); ++entity) {
        if (!registry.valid(*entity) || !registry.has<HealthComponent>(*entity) ||
            registry.has<DeathComponent>(*entity)) {
            continue;
        }
        const HealthComponent before = registry.get<HealthComponent>(*entity);
        if (before.pendingDamage == 0) {
            continue;
        }
        if (before.hitCallback) {
            before.hitCallback({&registry, now, *entity}, before.pendingDamage);
            // The callback may have ended the entity or taken its health.
            if (!registry.valid(*entity) || !registry.has<HealthComponent>(*entity)) {
                continue;
            }
        }
        HealthComponent& health = registry.get<HealthComponent>(*entity);
        if (health.pendingDamage == 0) {
            continue;
        }
        health.health = health.pendingDamage >= health.health ? 0 : health.health - health.pendingDamage;
        health.pendingDamage = 0;
        if (health.health > 0) {
            if (health.hurtInvincibility > 0.0) {
                grantInvincible(registry, *entity, {.until = now + health.hurtInvincibility, .timed = true});
            }
            continue;
        }
        // A callback that started the dying itself keeps its own time.
        if (!registry.has<DeathComponent>(*entity)) {
            registry.add(*entity, deathOf(registry, *entity, now));
        }
    }
}

} // namespace zvz
