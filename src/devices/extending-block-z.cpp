#include "devices/extending-block-z.hpp"

#include "actor/device-signal.hpp"
#include "assets/animation-playback.hpp"
#include "assets/draw-layer.hpp"
#include "devices/device-outputs.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr std::string_view solidGroup = "devices";

bool offBit(const StateMachineContext& context) {
    return context.get<DeviceComponent>().kind == SignalKind::off;
}

bool wantsExtended(const StateMachineContext& context) {
    return offBit(context) == context.get<ExtendingBlockZ>().initialState;
}

// What every state entry does first: depth and solidity, then the state the
// level gives.
void placeBlock(const StateMachineContext& context, bool retracted) {
    ExtendingBlockZ& block = context.get<ExtendingBlockZ>();
    CollisionGroups& groups = context.registry->context<PhysicsWorld>().collisionGroups;
    DrawLayerComponent& layer = context.get<DrawLayerComponent>();
    if (retracted) {
        groups.leave(context.entity, solidGroup);
        layer.layer = block.retractedLayer();
    } else {
        groups.add(context.entity, solidGroup);
        layer.layer = block.baseLayer;
    }
    block.state = offBit(context) != block.initialState ? ExtendingBlockZState::retracted
                                                        : ExtendingBlockZState::extended;
}

void becomeRetracted(const StateMachineContext& context) {
    placeBlock(context, true);
    showAnimation(context, "retracted", false);
}

void becomeExtended(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "extended", false);
}

void startExtending(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "extending", false);
    waitForAnimation(context);
}

void startRetracting(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "retracting", false);
    waitForAnimation(context);
}

} // namespace

void ExtendingBlockZ::init(const StateMachineContext& context) {
    if (wantsExtended(context)) {
        enterExtended(context);
    } else {
        enterRetracted(context);
    }
}

void ExtendingBlockZ::enterRetracted(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeRetracted, retractedState, nullptr});
}

void ExtendingBlockZ::enterExtended(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeExtended, extendedState, nullptr});
}

void ExtendingBlockZ::enterExtending(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startExtending, extendingState, nullptr});
}

void ExtendingBlockZ::enterRetracting(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startRetracting, retractingState, nullptr});
}

void ExtendingBlockZ::retractedState(const StateMachineContext& context) {
    if (wantsExtended(context)) {
        enterExtending(context);
    }
}

void ExtendingBlockZ::extendedState(const StateMachineContext& context) {
    if (!wantsExtended(context)) {
        enterRetracting(context);
    }
}

// The end of the movement wins over a change of wish in the same step.
void ExtendingBlockZ::extendingState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        enterExtended(context);
    } else if (!wantsExtended(context)) {
        enterRetracting(context);
    }
}

void ExtendingBlockZ::retractingState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        enterRetracted(context);
    } else if (wantsExtended(context)) {
        enterExtending(context);
    }
}

} // namespace zvz
