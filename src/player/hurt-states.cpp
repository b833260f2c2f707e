#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-sound.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz::Player {

void onHit(const StateMachineContext& context, uint32_t) {
    context.get<MistState>().cancelled = true;
    toHurt(context);
}

void forceHurt(Registry& registry, double now, double duration) {
    const std::optional<Entity> player = findPlayer(registry);
    if (!player) {
        return;
    }
    // On the game clock, which the hurt state's timer runs on: a pause or a
    // slow load between the two must not stretch the stun.
    std::optional<double>& end = registry.get<PlayerStateData>(*player).forcedHurtEnd;
    const double forcedEnd = now + duration;
    end = end && !std::isnan(*end) ? std::max(*end, forcedEnd) : forcedEnd;
    const StateMachineContext context{&registry, now, *player};
    // Hurt again from hurt: the exit would drop the end just set, and the
    // stun would shrink to the animation's length.
    if (isInState(context, hurtState)) {
        StateMachine::get(context, "default")->exit = nullptr;
    }
    toHurt(context);
}

void forceIdle(Registry& registry, double now) {
    if (const std::optional<Entity> player = findPlayer(registry)) {
        // The game clock, not the frame's start: a real clock ahead of it
        // would hold the idle pose's first frame for the difference.
        toIdle({&registry, now, *player});
    }
}

void enterHurt(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Hurt", true, false, context.time);
    playSound(*context.registry, "player-hurt.wav");
    if (const std::optional<double> end = context.get<PlayerStateData>().forcedHurtEnd) {
        StateMachine::setTimer(context, *end);
    } else {
        waitForAnimation(context);
    }
}

// Hurt runs no prelude, so death is noticed only once the player is back in
// a ground state. The layers still follow the body: a hit in mid-air or a
// knock-back would otherwise leave the arm, shield and weapon hanging where
// the hit found him.
void hurtState(const StateMachineContext& context) {
    placeLayers(context);
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

void exitHurt(const StateMachineContext& context) {
    context.get<PlayerStateData>().forcedHurtEnd.reset();
}

void enterDead(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Death", true, false, context.time);
    playSound(*context.registry, "player-death.wav");
    waitForAnimation(context);
}

void deadState(const StateMachineContext& context) {
    if (!StateMachine::timerDone(context)) {
        return;
    }
    StateMachine::transition(context, "default", {nullptr, noopState, nullptr});
    if (!context.registry->has<DeathComponent>(context.entity)) {
        context.registry->add(context.entity,
                              DeathComponent{.until = 0.0, .hasTimer = true, .beforeDestroy = nullptr});
    }
}

} // namespace zvz::Player
