#include "combat/burning.hpp"

#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/offset.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr Vector2 fireSize{1.0f, 1.0f};
constexpr double fireDamageInterval = 1.0;

// The burning entity of a fire: the parent it follows.
Entity burningEntityOf(const StateMachineContext& fire) {
    return fire.get<Offset>().parent;
}

} // namespace

StateMachineContext burn(const StateMachineContext& context, double duration) {
    Registry& registry = *context.registry;
    const Entity fire = registry.create();
    const AnimationSet& sheet = registry.context<Animations>().of(AnimationSheet::fire).set;
    registry.add(fire, sheet);
    addAnimation(registry, fire, sheet, "burn", true, true, context.time);
    const Vector2 at = registry.get<RigidBody>(context.entity).position();
    registry.context<PhysicsWorld>().addBody(fire, at, 1.0f,
                                             BodyDef{rectangleShape(fireSize), 1.0f, 0.0f, false, false});
    registry.add(fire, NoGravity{});
    registry.add(fire, NoAirDrag{});
    registry.add(fire, Offset{.offset = {0, 0}, .parent = context.entity});
    registry.add(fire, DeathComponent{.until = context.time + duration, .hasTimer = true});
    const StateMachineContext fireContext{&registry, context.time, fire};
    setState(fireContext, "fire_animation", Fire::animationState);
    return fireContext;
}

StateMachineContext burnWithDamage(const StateMachineContext& context, double duration) {
    Registry& registry = *context.registry;
    // A second fire goes on with the cadence of the first: damage already
    // dealt this second is not dealt again.
    if (!registry.has<OnFire>(context.entity)) {
        registry.add(context.entity, OnFire{});
    }
    const StateMachineContext fire = burn(context, duration);
    setState(fire, "on_fire", Fire::damageState);
    return fire;
}

namespace Fire {

void animationState(const StateMachineContext& fire) {
    if (!isDeadOrDying({fire.registry, fire.time, burningEntityOf(fire)})) {
        return;
    }
    // Removed with the dying of this step, together with what burnt.
    fire.registry->put(fire.entity, DeathComponent{.until = 0.0, .hasTimer = true});
    StateMachine::transition(fire, "fire_animation", {nullptr, noopState, nullptr});
}

void damageState(const StateMachineContext& fire) {
    Registry& registry = *fire.registry;
    const Entity burning = burningEntityOf(fire);
    // Gone at once (destroyed outright, or dying with no time to die in):
    // this fire is already on its way out and there is nothing to hurt.
    if (!registry.valid(burning) || !registry.has<OnFire>(burning) || !registry.has<HealthComponent>(burning)) {
        return;
    }
    OnFire& cadence = registry.get<OnFire>(burning);
    if (fire.time < cadence.nextDamageAt) {
        return;
    }
    HealthComponent& health = registry.get<HealthComponent>(burning);
    if (!registry.has<Invincible>(burning) && health.pendingDamage == 0) {
        health.pendingDamage = scaledDamage(1, health.damageMultiplier);
    }
    cadence.nextDamageAt = fire.time + fireDamageInterval;
}

} // namespace Fire

} // namespace zvz
