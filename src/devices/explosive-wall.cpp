/*
 * Runs the explosive wall on the "default" machine: idle until an activation is taken, then
 * exploding while the "activate" animation plays, then destroyed. Entering the exploding state
 * marks the record destroyed at once. explodeState leaves when the machine's timer is done; the
 * entry ties that timer to the animation through waitForAnimation. At the explosion frame
 * explodeState spawns the effects once, guarded by hasExploded, and the exit signalTargets
 * switches the targets on. init and resumeBlast rebuild the right state after a load.
 */
#include "devices/explosive-wall.hpp"

#include "actor/device-signal.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "devices/device-outputs.hpp"
#include "devices/vanish.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace zvz {
namespace {

using Wall = ExplosiveWallDevice;

// clang-format off
constexpr std::array<Vector2, explosionCount> explosionOffsets{{
    {10, -15}, {11, -11}, {11, -2}, {10, -1}, {10, 7}, {8, 12},
    {7, 14}, {4, 11}, {-4, -11}, {-5, -4}, {-5, 4}, {-4, 11},
}};
// clang-format on

void enterIdle(const StateMachineContext& context) {
    // The idle animation does not loop.
    showAnimation(context, "idle", false);
    context.get<Wall>().state = ExplosiveWallState::idle;
}

// Saved as destroyed from here on, though the wall still stands.
void enterExploding(const StateMachineContext& context) {
    showAnimation(context, "activate", false);
    waitForAnimation(context);
    context.get<Wall>().state = ExplosiveWallState::destroyed;
}

void enterDestroyedState(const StateMachineContext& context) {
    context.get<Wall>().state = ExplosiveWallState::destroyed;
    // vanishDevice is pushed onto DeferredActions instead of being called inside this state entry.
    DeferredActions::push(context, vanishDevice);
}

void throwExplosions(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    // A wall without a HorizontalDirection counts as not flipped.
    const bool flipped = registry.has<HorizontalDirection>(context.entity) &&
                         registry.get<HorizontalDirection>(context.entity).facingRight;
    for (size_t index = 0; index < explosionCount; ++index) {
        // Each table entry becomes its own new entity carrying a SpawnComponent for one
        // "explosion" effect.
        registry.createWithComponent(
            SpawnComponent::effect("explosion", explosionOffset(index, flipped), context.entity));
    }
}

} // namespace

Vector2 explosionOffset(size_t index, bool isFlipped) {
    // Example: the entry {10, -15} stays {10, -15} unflipped. Flipped, cos(pi) gives x = -10, and
    // y is -15 plus 10 times the float sine of pi, which is very close to -15.
    const float angle = isFlipped ? std::numbers::pi_v<float> : 0.0f;
    // at() throws std::out_of_range for any index from 12 upward.
    const Vector2 offset = explosionOffsets.at(index);
    return {offset.x * std::cos(angle), offset.y + offset.x * std::sin(angle)};
}

void Wall::start(const StateMachineContext& context, bool isFlipped, std::vector<Uuid> activates) {
    // The fields follow the struct order: a new wall starts idle, with hasExploded false.
    context.registry->add(context.entity,
                          Wall{isFlipped, std::move(activates), ExplosiveWallState::idle, false});
    // init becomes the wall's first update.
    setDefaultState(context, init);
}

void Wall::init(const StateMachineContext& context) {
    // A wall saved as destroyed goes straight to the destroyed state, with no animation, no
    // effects and no signals.
    if (context.get<Wall>().state == ExplosiveWallState::destroyed) {
        enterDestroyed(context);
        return;
    }
    StateMachine::transition(context, "default", {enterIdle, idleState, nullptr});
}

void Wall::idleState(const StateMachineContext& context) {
    // The wall stays idle in every step in which Activation::take reports nothing.
    if (!Activation::take(context)) {
        return;
    }
    // signalTargets is the exit, so the targets switch on when the blast ends, not when it starts.
    StateMachine::transition(context, "default", {enterExploding, explodeState, signalTargets});
}

void Wall::explodeState(const StateMachineContext& context) {
    // The timer is tested first, so in the step where it runs out the wall leaves without checking
    // the frame.
    if (StateMachine::timerDone(context)) {
        enterDestroyed(context);
        return;
    }
    Wall& wall = context.get<Wall>();
    Registry& registry = *context.registry;
    const bool atExplosionFrame =
        registry.has<AnimationComponent>(context.entity) &&
        registry.get<AnimationComponent>(context.entity).frameIndex == explosionFrame;
    // Without hasExploded, every step spent on frame 5 would throw another twelve effects.
    if (atExplosionFrame && !wall.hasExploded) {
        wall.hasExploded = true;
        throwExplosions(context);
    }
}

void Wall::resumeBlast(const StateMachineContext& context, double until) {
    context.get<Wall>().state = ExplosiveWallState::destroyed;
    StateMachine::transition(
        context, "default",
        {[](const StateMachineContext& entered) { showAnimation(entered, "activate", false); }, explodeState,
         signalTargets});
    // The timer is set after the transition, so the blast ends at the saved `until`. The entry
    // here does not call waitForAnimation.
    StateMachine::setTimer(context, until);
}

void Wall::enterDestroyed(const StateMachineContext& context) {
    // noopState leaves a destroyed wall with nothing more to do in each step.
    StateMachine::transition(context, "default", {enterDestroyedState, noopState, nullptr});
}

void Wall::signalTargets(const StateMachineContext& context) {
    // A copy: a target's signal cannot change this list, but it may move the storage.
    const std::vector<Uuid> targets = context.get<Wall>().activates;
    for (const Uuid& target : targets) {
        // Each target is signalled in the order of the list.
        signalDeviceByUuid(context, target);
    }
}

} // namespace zvz
