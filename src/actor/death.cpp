/*
 * Decides whether an entity counts as alive, runs the death hook when a DeathComponent is added,
 * and destroys dying entities whose time has come. The hook is connected once to the
 * DeathComponent storage's construction listeners, bound to the game clock, so every add runs it.
 * removeDeadEntities runs each step and hands every collected entity to destroyEntity.
 */
#include "actor/death.hpp"

#include "actor/health.hpp"
#include "actor/service-hooks.hpp"
#include "entity-world/lent-lists.hpp"
#include "platform/panic.hpp"

namespace zvz {

bool isDeadOrDying(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    // The stale-handle test comes first, so the component lookups below only see a live handle.
    if (!registry.valid(context.entity)) {
        return true;
    }
    if (registry.has<DeathComponent>(context.entity)) {
        return true;
    }
    if (registry.has<HealthComponent>(context.entity)) {
        const HealthComponent& health = context.get<HealthComponent>();
        // Example: health 3 with pending damage 3 counts as dying; pending damage 2 does not.
        return health.pendingDamage >= health.health;
    }
    return false;
}

void onDeathStarted(const double& gameClock, Registry& registry, Entity entity) {
    // Without settings the entity dies with the defaults: nothing is played and the body is
    // frozen.
    if (registry.has<DeathSettingsComponent>(entity)) {
        const DeathSettingsComponent settings = registry.getCopy<DeathSettingsComponent>(entity);
        // Without the asset hooks the animation and sound are skipped silently, and the freeze
        // below still happens.
        if (registry.hasContext<AssetHooks>()) {
            const AssetHooks& assets = registry.context<AssetHooks>();
            if (settings.animation) {
                assets.playAnimation(registry, entity, *settings.animation, true, false, gameClock);
            }
            if (settings.sound) {
                assets.playSound(registry, *settings.sound);
            }
        }
        if (!settings.freezeBody) {
            return;
        }
    }
    if (!registry.valid(entity)) {
        panicUnreachable();
    }
    if (registry.hasContext<BodyHooks>()) {
        registry.context<BodyHooks>().freezeBody(registry, entity);
    }
}

void connectDeathHook(Registry& registry, double& gameClock) {
    registry.storageFor<DeathComponent>().constructionListeners.connect(
        Listener::bound<&onDeathStarted>(gameClock));
}

namespace {

bool isDue(const DeathComponent& death, double now) {
    // An untimed death is due at once. A timed one is due from `until` on, e.g. until 10.0 is not
    // due at 9.9 but is due at 10.0. A NaN `until` fails the comparison every time.
    return !death.hasTimer || now >= death.until;
}

bool mayBeDestroyed(Registry& registry, Entity entity) {
    return !registry.has<DeathSettingsComponent>(entity) ||
           registry.get<DeathSettingsComponent>(entity).destroyWhenDue;
}

} // namespace

void removeDeadEntities(Registry& registry, double now) {
    // Everything due is collected before the first destruction, which takes
    // entries out of the storage being walked; the list is lent, so a step
    // that destroys something asks the heap for nothing.
    EntityLists::Lent due(registry);
    TypedStorage<DeathComponent>& dying = registry.storageFor<DeathComponent>();
    for (const Entity entity : dying.set().dense()) {
        if (isDue(dying.valueOf(entity), now) && mayBeDestroyed(registry, entity)) {
            due->push_back(entity);
        }
    }
    for (const Entity entity : *due) {
        // A `beforeDestroy` run earlier in this loop may have destroyed this entity or taken its
        // DeathComponent away.
        if (!registry.valid(entity) || !registry.has<DeathComponent>(entity)) {
            continue;
        }
        // The hook gets `now` as its time and this entity, and it runs while the entity is still
        // whole.
        if (const StateFunction beforeDestroy = registry.get<DeathComponent>(entity).beforeDestroy) {
            beforeDestroy({&registry, now, entity});
        }
        destroyEntity(registry, entity);
    }
}

} // namespace zvz
