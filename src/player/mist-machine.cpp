#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "entity-world/input-state.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

#include <utility>

namespace zvz {
namespace {

constexpr double startupLength = 0.3;
constexpr double activeLength = 2.0;
constexpr double cooldownLength = 2.0;
constexpr Color startupGrey{80, 80, 80, 255};
constexpr Color activeGrey{130, 130, 130, 255};

void go(const StateMachineContext& context, StateFunction update) {
    StateMachine::transition(context, "mist", {nullptr, update, nullptr});
}

} // namespace

void Player::pollMist(const StateMachineContext& context) {
    InputState& input = context.registry->context<InputState>();
    context.get<MistState>().buttonPressed = Input::takePressed(input, input.bindings.mist);
}

namespace Mist {

void readyState(const StateMachineContext& context) {
    MistState& mist = context.get<MistState>();
    // What this state reads it also clears: a press that came during the
    // cooldown, or a hit taken before the mist was asked for, must not start
    // or cancel a mist later on its own.
    const bool pressed = std::exchange(mist.buttonPressed, false);
    mist.cancelled = false;
    if (context.time < mist.cooldownEnd || !pressed) {
        return;
    }
    Registry& registry = *context.registry;
    mist.startupEnd = context.time + startupLength;
    registry.put(context.entity, Tint{startupGrey});
    registry.put(context.entity, Intangible{.from = mist.startupEnd, .active = true});
    go(context, startupState);
}

void startupState(const StateMachineContext& context) {
    MistState& mist = context.get<MistState>();
    if (mist.cancelled) {
        cooldown(context);
        return;
    }
    if (context.time < mist.startupEnd) {
        return;
    }
    mist.mistEnd = context.time + activeLength;
    // A hit pending in this step still lands after the machines; the hurt
    // invincibility it brings then keeps this endless one rather than
    // replacing it.
    grantInvincible(*context.registry, context.entity, Invincible{.until = 0.0, .timed = false});
    context.registry->put(context.entity, Tint{activeGrey});
    go(context, activeState);
}

void activeState(const StateMachineContext& context) {
    if (context.time >= context.get<MistState>().mistEnd) {
        cooldown(context);
    }
}

void cooldown(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    MistState& mist = context.get<MistState>();
    mist.cooldownEnd = context.time + cooldownLength;
    mist.buttonPressed = false;
    mist.cancelled = false;
    // Whatever gave it, the Invincible goes with the mist: the one a hit in
    // the startup brought as well.
    registry.remove<Tint>(context.entity);
    registry.remove<Intangible>(context.entity);
    registry.remove<Invincible>(context.entity);
    go(context, readyState);
}

} // namespace Mist

} // namespace zvz
