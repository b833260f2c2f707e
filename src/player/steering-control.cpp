/*
 * Drives a steered body from the player's input while the player holds a wheel, and lets the
 * player let go. `controlState` is the "default" machine's state for this: each step it checks the
 * steering link and the controlled body, takes the interact or cancel press to release the wheel,
 * and otherwise pushes the body left or right. `releaseControl` lets outside code end the control
 * by sending the wheel its off signal and then running the machines.
 */
#include "entity-world/input-state.hpp"
#include "assets/sprite.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "player/interaction.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"
#include "player/steering-loss.hpp"
#include "actor/device-signal.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::Player {
namespace {

// Pixels per second squared, whatever the steered body weighs.
constexpr float steeringPush = 720.0f;

} // namespace

void controlState(const StateMachineContext& context) {
    if (checkDead(context) != Prelude::goOn) {
        return;
    }
    Registry& registry = *context.registry;
    // Without a link there is nothing to steer, so the player idles.
    const std::optional<SteeringLink> steering = context.get<PlayerStateData>().steering;
    if (!steering) {
        toIdle(context);
        return;
    }
    const Entity controlled = steering->controlled;
    if (!registry.valid(controlled) || !registry.has<RigidBody>(controlled)) {
        // Burnt, killed or collected under the player's hands: the wheel
        // keeps turning on its own and the player lets go at once.
        warnWheelTurnsAlone(registry, steering->wheel, steering->controlledId,
                            registry.valid(controlled) ? "has no body" : "is gone");
        toIdle(context);
        return;
    }
    InputState& input = registry.context<InputState>();
    // Both presses are taken before either is tested, so pressing both consumes both.
    const bool interactPressed = Input::takePressed(input, input.bindings.interact);
    const bool cancelPressed = Input::takePressed(input, input.bindings.menuCancel);
    if (interactPressed || cancelPressed) {
        sendSignal(registry.get<DeviceComponent>(steering->wheel), {&registry, context.time, steering->wheel},
                   SignalKind::press);
        toIdle(context);
        return;
    }
    float direction = 0.0f;
    // Left wins when both directions are held.
    if (Input::isDown(input, GameAction::left)) {
        direction = -1.0f;
    } else if (Input::isDown(input, GameAction::right)) {
        direction = 1.0f;
    }
    // With no direction held, the controlled entity keeps its facing.
    if (direction != 0.0f && registry.has<HorizontalDirection>(controlled)) {
        registry.get<HorizontalDirection>(controlled).facingRight = direction > 0.0f;
    }
    RigidBody& body = registry.get<RigidBody>(controlled);
    // The push is added as an acceleration with no mass or frame-time factor: with right held it
    // adds 720 on each step.
    if (!body.definition.isStatic) {
        *body.accelerationX += direction * steeringPush;
    }
}

bool isInControlState(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    return player && isInState({&registry, 0.0, *player}, controlState);
}

void releaseControl(Registry& registry, double now) {
    // Nothing happens unless the player exists and is in `controlState`.
    if (!isInControlState(registry)) {
        return;
    }
    const Entity player = *findPlayer(registry);
    const std::optional<SteeringLink> steering = registry.get<PlayerStateData>(player).steering;
    if (!steering) {
        panic("attempt to use null value");
    }
    // The wheel is signalled only while it still exists as a device; the machines run at `now`
    // either way.
    if (registry.valid(steering->wheel) && registry.has<DeviceComponent>(steering->wheel)) {
        sendSignal(registry.get<DeviceComponent>(steering->wheel), {&registry, now, steering->wheel},
                   SignalKind::off);
    }
    updateStateMachines(registry, now);
}

} // namespace zvz::Player
