#include "devices/steering-wheel.hpp"

#include "actor/device-signal.hpp"
#include "actor/offset.hpp"
#include "assets/animation-playback.hpp"
#include "devices/device-outputs.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"
#include "player/steering-loss.hpp"
#include "state-machine/state-machine.hpp"

#include <limits>
#include <vector>

namespace zvz {
namespace {

using Wheel = SteeringWheel;

constexpr float freeDensity = 1.0f;

void showIdle(const StateMachineContext& context) {
    showAnimation(context, "idle", false);
}

// The player: the first entity of its storage; a wheel cannot work without one.
Entity thePlayer(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    if (!player) {
        panic("attempt to use null value");
    }
    return *player;
}

void enterControl(const StateMachineContext& player) {
    playAnimation(*player.registry, player.entity, "Climb", true, true, player.time);
    Player::hideLayers(player);
}

// The enter steps of the active state: the player takes over the controlled
// entity when there is one; without one the wheel turns alone.
void takeControl(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    showAnimation(context, "active", true);
    const std::optional<Entity> controlled = Wheel::findControlled(context);
    if (!controlled) {
        return;
    }
    // A camera-settings entity, an activator, a broken tile: nothing to push.
    if (!registry.has<RigidBody>(*controlled)) {
        warnWheelTurnsAlone(registry, context.entity, context.get<Wheel>().controls, "has no body");
        return;
    }
    const Entity player = thePlayer(registry);
    const RigidBody& body = registry.get<RigidBody>(*controlled);
    registry.get<PlayerStateData>(player).steering =
        SteeringLink{.wheel = context.entity,
                     .controlled = *controlled,
                     .savedIsStatic = body.definition.isStatic,
                     .savedCollides = body.definition.collides,
                     .controlledId = context.get<Wheel>().controls};
    Wheel::playerEnterControl({&registry, context.time, player});
    Wheel::freezeControlled(registry, *controlled);
}

// The entities whose Offset names `parent`, in the storage's order.
std::vector<Entity> offsetChildren(Registry& registry, Entity parent) {
    std::vector<Entity> children;
    TypedStorage<Offset>& offsets = registry.storageFor<Offset>();
    for (const Entity child : offsets.set().dense()) {
        if (offsets.valueOf(child).parent == parent) {
            children.push_back(child);
        }
    }
    return children;
}

void setBodyFlags(Registry& registry, Entity entity, bool collides, bool isStatic) {
    if (!registry.has<RigidBody>(entity)) {
        return;
    }
    RigidBody& body = registry.get<RigidBody>(entity);
    body.definition.collides = collides;
    body.definition.isStatic = isStatic;
    body.definition.density = isStatic ? std::numeric_limits<float>::infinity() : freeDensity;
    if (isStatic) {
        *body.velocityX = 0.0f;
        *body.velocityY = 0.0f;
        *body.accelerationX = 0.0f;
        *body.accelerationY = 0.0f;
    }
}

// An off edge this step that the wheel did not write itself, while the
// player steers through this wheel: the player's forced release, which an
// edge reading alone would never see.
bool isForcedRelease(const StateMachineContext& context) {
    const std::optional<Signal> signal = peekOwnSignal(context);
    if (!signal || signal->kind != SignalKind::off || signal->stamp == context.get<Wheel>().ownOffStamp) {
        return false;
    }
    Registry& registry = *context.registry;
    if (!Player::isInControlState(registry)) {
        return false;
    }
    const std::optional<SteeringLink>& link = registry.get<PlayerStateData>(thePlayer(registry)).steering;
    return link && link->wheel == context.entity;
}

} // namespace

void Wheel::start(const StateMachineContext& context, const Uuid& controls) {
    context.registry->add(context.entity, Wheel{.controls = controls, .ownOffStamp = std::nullopt});
    setDefaultState(context, init);
}

void Wheel::init(const StateMachineContext& context) {
    enterIdle(context);
}

void Wheel::enterIdle(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {showIdle, idleState, nullptr});
}

void Wheel::idleState(const StateMachineContext& context) {
    if (!Activation::take(context)) {
        return;
    }
    // A press was consumed by an off for the next step: that one is ours.
    const DeviceComponent& device = context.registry->get<DeviceComponent>(context.entity);
    context.get<Wheel>().ownOffStamp =
        device.kind == SignalKind::off ? std::optional<uint64_t>(device.stamp) : std::nullopt;
    StateMachine::transition(context, deviceMachine, {takeControl, activeState, release});
}

void Wheel::activeState(const StateMachineContext& context) {
    // Read before the take, which may overwrite the signal.
    const bool forced = isForcedRelease(context);
    if (Activation::take(context) || forced) {
        enterIdle(context);
    }
}

void Wheel::release(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Entity player = thePlayer(registry);
    // A body-less entity was never taken over, or has lost what it was given.
    const std::optional<Entity> controlled = findControlled(context);
    if (controlled && registry.has<RigidBody>(*controlled)) {
        const std::optional<SteeringLink>& link = registry.get<PlayerStateData>(player).steering;
        if (!link) {
            panic("attempt to use null value");
        }
        unfreezeControlled(registry, *controlled, link->savedCollides, link->savedIsStatic);
    }
    Player::toIdle({&registry, context.time, player});
}

std::optional<Entity> Wheel::findControlled(const StateMachineContext& context) {
    return findEntityByUuid(*context.registry, context.get<Wheel>().controls);
}

void Wheel::freezeControlled(Registry& registry, Entity entity) {
    setBodyFlags(registry, entity, true, false);
    for (const Entity child : offsetChildren(registry, entity)) {
        freezeControlled(registry, child);
    }
}

void Wheel::unfreezeControlled(Registry& registry, Entity entity, bool collides, bool isStatic) {
    setBodyFlags(registry, entity, collides, isStatic);
    for (const Entity child : offsetChildren(registry, entity)) {
        unfreezeControlled(registry, child, collides, isStatic);
    }
}

void Wheel::playerEnterControl(const StateMachineContext& player) {
    StateMachine::transition(player, "default", {enterControl, Player::controlState, nullptr});
}

} // namespace zvz
