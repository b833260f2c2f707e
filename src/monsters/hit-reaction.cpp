// A monster's reaction to a hit that does not kill it.
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/spawn-request.hpp"
#include "combat/spawn-requests.hpp"
#include "monsters/monster-operations.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {

// Returns true only for a hit that leaves the entity alive: it needs a HealthComponent with
// nonzero pendingDamage and the entity not dead or dying. Only then does it play the hurt sound,
// request hit particles at the entity if asked, and knock back if a strength is given.
bool onHit(const StateMachineContext& context, HitReactionOptions options) {
    Registry& registry = *context.registry;
    if (!registry.has<HealthComponent>(context.entity) ||
        registry.get<HealthComponent>(context.entity).pendingDamage == 0) {
        return false;
    }
    // The hit that kills gets the death instead.
    if (isDeadOrDying(context)) {
        return false;
    }
    playMonsterSound(registry, "hit-hurt.wav");
    if (options.particles) {
        requestEffectWhereItStands(registry, "Hit Particles", {0, 0}, context.entity);
    }
    if (options.knockBack) {
        knockBack(registry, context.entity, *options.knockBack);
    }
    return true;
}

// Death is checked first. It moves the default machine to noopState with no enter or exit step and
// returns stop, so the caller must not run any further logic for this step.
MonsterCheck checkDeadOrHit(const StateMachineContext& context, HitReactionOptions options) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, "default", {nullptr, noopState, nullptr});
        return MonsterCheck::stop;
    }
    return onHit(context, options) ? MonsterCheck::hit : MonsterCheck::nothing;
}

// Pushes the entity away from the player by comparing the x of the two bounds centres, and zeroes
// vertical speed. For example, strength 100, entity centre x 50 and player centre x 80 give
// direction -1 and velocityX -100. An entity level with the player goes left.
void knockBack(Registry& registry, Entity entity, float strength) {
    const float playerX = centreOf(registry.get<RigidBody>(playerEntity(registry)).bounds()).x;
    RigidBody& body = registry.get<RigidBody>(entity);
    const float direction = centreOf(body.bounds()).x > playerX ? 1.0f : -1.0f;
    *body.velocityX = strength * direction;
    *body.velocityY = 0.0f;
}

} // namespace zvz
