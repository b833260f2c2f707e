/*
 * Drives a bush through a state machine: alive until a fireball's onFire marks it burning, then
 * burning until burnEnd, then dying. onFire only edits the Bush record and starts the fire through
 * burn, and aliveState notices the change on its next update.
 */
#include "devices/bush.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "combat/burning.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {

void Bush::start(const StateMachineContext& context) {
    context.registry->add(context.entity, Bush{});
    setDefaultState(context, enterAlive);
    context.registry->add(context.entity, FireSettings{.onFire = onFire, .stopsFireball = true});
}

void Bush::enterAlive(const StateMachineContext& context) {
    // A bush already marked burning when this runs skips the alive animation and goes straight to
    // burning.
    if (context.get<Bush>().state == BushState::burning) {
        enterBurning(context);
        return;
    }
    StateMachine::transition(context, "default",
                             {[](const StateMachineContext& alive) {
                                  playAnimation(*alive.registry, alive.entity, "alive", true, true, alive.time);
                              },
                              aliveState, nullptr});
}

void Bush::aliveState(const StateMachineContext& context) {
    if (context.get<Bush>().state == BushState::burning) {
        enterBurning(context);
    }
}

// The animation stays "alive": the fire entity shows the flames.
void Bush::enterBurning(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {nullptr, burningState, nullptr});
}

void Bush::burningState(const StateMachineContext& context) {
    // E.g. a bush lit at time 10 has burnEnd 12, so the first update at 12 or later starts dying.
    if (context.time >= context.get<Bush>().burnEnd) {
        die(context);
    }
}

// Without death settings the bush is destroyed at the end of this step.
void Bush::die(const StateMachineContext& context) {
    StateMachine::transition(context, "default",
                             {[](const StateMachineContext& dying) {
                                  Registry& registry = *dying.registry;
                                  // A DeathComponent that is already present is kept, so its timer
                                  // is not reset to now.
                                  if (!registry.has<DeathComponent>(dying.entity)) {
                                      registry.add(dying.entity, DeathComponent{.until = 0.0, .hasTimer = true});
                                  }
                              },
                              noopState, nullptr});
}

void Bush::onFire(const StateMachineContext& context) {
    Bush& bush = context.get<Bush>();
    // A second fireball on a burning bush neither extends burnEnd nor starts another fire.
    if (bush.state != BushState::alive) {
        return;
    }
    bush.state = BushState::burning;
    bush.burnEnd = context.time + bushBurnDuration;
    burn(context, bushBurnDuration);
}

} // namespace zvz
