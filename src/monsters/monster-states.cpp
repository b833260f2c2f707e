// The small state operations every monster kind uses: timer progress, exit
// callbacks, the sleep-and-wake start and solid-colour placeholders.
#include "actor/invincibility.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

namespace zvz {

// Progress through the current state's timer as a fraction, computed in double and then narrowed.
// With start 2, until 4 and time 3 it is 0.5. It is not clamped, so time 5 gives 1.5.
float timerProgress(const StateMachineContext& context) {
    const StateTimer& timer = context.get<StateTimer>();
    return static_cast<float>((context.time - timer.start) / (timer.until - timer.start));
}

// Exit callback for an untimed Invincible put on at entry. The entity must still exist when the
// state ends, or this panics.
void removeInvincibleOnExit(const StateMachineContext& context) {
    if (!context.registry->valid(context.entity)) {
        panicUnreachable();
    }
    context.registry->remove<Invincible>(context.entity);
}

void removeNoAirDragOnExit(const StateMachineContext& context) {
    if (!context.registry->valid(context.entity)) {
        panicUnreachable();
    }
    context.registry->remove<NoAirDrag>(context.entity);
}

// Untimed invincibility (until 0, timed false) that lasts exactly as long as the sleep state,
// because goToSleep's exit callback removes it.
void fallAsleep(const StateMachineContext& context) {
    context.registry->put(context.entity, Invincible{.until = 0.0, .timed = false});
}

void goToSleep(const StateMachineContext& context, StateFunction sleepState) {
    StateMachine::transition(context, "default", {fallAsleep, sleepState, removeInvincibleOnExit});
}

// Stays asleep until the player is close enough and visible in any direction. Waking plays the
// wake-up and moves to spawnState with no entry or exit callbacks.
void wakeWhenSeen(const StateMachineContext& context, StateFunction spawnState) {
    if (!playerWakesMonster(context)) {
        return;
    }
    playWakeUp(context);
    StateMachine::transition(context, "default", {nullptr, spawnState, nullptr});
}

bool playerWakesMonster(const StateMachineContext& context) {
    return distanceToPlayer(context) <= wakeDistance && canSeePlayer(context, fullTurn);
}

void playWakeUp(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    playAnimation(registry, context.entity, "Spawn", true, false, context.time);
    playMonsterSound(registry, "klet-spawn.wav");
    waitForAnimation(context);
}

// Does nothing when the registry holds no AssetHooks context.
void playMonsterSound(Registry& registry, std::string_view name) {
    if (registry.hasContext<AssetHooks>()) {
        registry.context<AssetHooks>().playSound(registry, name);
    }
}

// Swaps the sprite's texture for a solid-colour one of the same width and height.
void setPlaceholderColor(const StateMachineContext& context, Color colour) {
    TextureComponent& sprite = context.get<TextureComponent>();
    sprite.texture =
        placeholderColourTexture(*context.registry, colour, sprite.texture.width, sprite.texture.height);
}

} // namespace zvz
