#include "actor/death.hpp"
#include "actor/debug-text.hpp"
#include "assets/animation-playback.hpp"
#include "entity-world/input-state.hpp"
#include "physics/rigid-body.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

#include <utility>

namespace zvz::Player {
namespace {

constexpr float groundJumpSpeed = -224.0f;
constexpr float doubleJumpSpeed = -152.0f;
// A climb ends when the feet come within this of the ladder's top.
constexpr float ladderTopMargin = 1.0f;
constexpr float climbImpulse = 15000.0f;

// Step 4 of every ground state: a charged swing ready to go, a hold being
// measured, or a plain swing on a press.
Step chargeOrAttack(const StateMachineContext& context) {
    return startSwing(context, toAttack, nullptr) ? Step::done : Step::goOn;
}

// Idle refreshes its pose when the footing changed or a double jump started
// or is falling, without leaving the state.
void refreshIdle(const StateMachineContext& context) {
    const PlayerComponent& player = context.get<PlayerComponent>();
    bool refresh = player.ground.leftGround || player.ground.landed || player.doubleJumpStartPending;
    if (!refresh && player.doubleJumpFalling) {
        refresh = context.get<AnimationComponent>().animation->name != "Double-Jump End";
    }
    if (refresh) {
        enterIdle(context);
    }
}

void toDead(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterDead, deadState, nullptr});
}

void clearVelocity(RigidBody& body) {
    *body.velocityX = 0;
    *body.velocityY = 0;
}

} // namespace

void initialState(const StateMachineContext& context) {
    const Bounds bounds = context.get<RigidBody>().bounds();
    context.registry->put(context.entity, DebugTextComponent{{(bounds.max.x - bounds.min.x) / 2,
                                                              (bounds.max.y - bounds.min.y) / 2},
                                                             stateName});
    // The first step runs no ground state's prelude, yet the body may have
    // moved in it (a scene entered on the run): the layers follow it here.
    placeLayers(context);
    toIdle(context);
}

Prelude checkDead(const StateMachineContext& context) {
    placeLayers(context);
    clearChargeHold(context);
    if (isDeadOrDying(context)) {
        toDead(context);
        return Prelude::dead;
    }
    if (inDialogue(context.get<PlayerComponent>().dialogue)) {
        return Prelude::inDialogue;
    }
    return Prelude::goOn;
}

bool endsInPrelude(const StateMachineContext& context) {
    switch (checkDead(context)) {
    case Prelude::dead:
        return true;
    case Prelude::inDialogue:
        toIdle(context);
        return true;
    case Prelude::goOn:
        break;
    }
    return false;
}

JumpOutcome jump(const StateMachineContext& context) {
    InputState& input = context.registry->context<InputState>();
    const GameAction action = input.bindings.jump;
    const bool pressed = Input::takePressed(input, action);
    const bool held = Input::isDown(input, action);
    const bool released = std::exchange(input.released[static_cast<size_t>(action)], false);

    PlayerComponent& player = context.get<PlayerComponent>();
    RigidBody& body = context.get<RigidBody>();
    const bool base = player.jumpArmed && (player.ground.onGround || isInState(context, climbState));
    if (released) {
        player.jumpArmed = true;
    }
    // A landing counts as a press, so a jump held through it fires at once,
    // provided the button was let go since the last jump.
    if (base && (pressed || player.ground.landed) && held) {
        *body.velocityY = groundJumpSpeed;
        player.jumpCutDone = false;
        player.jumpArmed = false;
        return JumpOutcome::groundJump;
    }
    if (pressed && player.upgrades.hasDoubleJump && !player.ground.doubleJumpUsed &&
        !player.ground.onGround) {
        *body.velocityY = doubleJumpSpeed;
        player.jumpCutDone = false;
        player.jumpArmed = false;
        player.ground.doubleJumpUsed = true;
        player.doubleJumpFalling = false;
        return JumpOutcome::doubleJump;
    }
    updateDoubleJumpFall(context);
    return JumpOutcome::none;
}

void jumpCut(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    PlayerComponent& player = context.get<PlayerComponent>();
    RigidBody& body = context.get<RigidBody>();
    if (*body.velocityY < 0 && !Input::isDown(input, input.bindings.jump) && !player.ground.onGround &&
        !isInState(context, climbState) && !player.jumpCutDone) {
        *body.velocityY = 0;
        player.jumpCutDone = true;
    }
}

void updateDoubleJumpFall(const StateMachineContext& context) {
    jumpCut(context);
    PlayerComponent& player = context.get<PlayerComponent>();
    player.doubleJumpFalling =
        !player.ground.onGround && player.ground.doubleJumpUsed && *context.get<RigidBody>().velocityY >= 0;
}

void idleState(const StateMachineContext& context) {
    refreshIdle(context);
    if (checkDead(context) != Prelude::goOn) {
        return;
    }
    switch (jump(context)) {
    case JumpOutcome::doubleJump:
        context.get<PlayerComponent>().doubleJumpStartPending = true;
        return;
    case JumpOutcome::groundJump:
        return;
    case JumpOutcome::none:
        break;
    }
    if (chargeOrAttack(context) == Step::done || actOnRequest(context, pollActionRequest(context))) {
        return;
    }
    const std::optional<MoveIntent> intent = move(context);
    if (!intent) {
        return;
    }
    const bool onGround = context.get<PlayerComponent>().ground.onGround;
    switch (intent->kind) {
    case MoveIntent::Kind::walk:
        if (onGround) {
            toWalk(context);
        }
        break;
    case MoveIntent::Kind::duck:
        if (onGround) {
            toDuck(context);
        }
        break;
    case MoveIntent::Kind::climb:
        toClimb(context, intent->ladder);
        break;
    }
}

namespace {

// Walk and duck: everything but the move and the reaction to its intent.
Step walkOrDuckPrelude(const StateMachineContext& context) {
    if (endsInPrelude(context)) {
        return Step::done;
    }
    switch (jump(context)) {
    case JumpOutcome::groundJump:
        toIdle(context);
        return Step::done;
    case JumpOutcome::doubleJump:
        return Step::done;
    case JumpOutcome::none:
        break;
    }
    if (chargeOrAttack(context) == Step::done || actOnRequest(context, pollActionRequest(context))) {
        return Step::done;
    }
    return Step::goOn;
}

} // namespace

void walkState(const StateMachineContext& context) {
    if (walkOrDuckPrelude(context) == Step::done) {
        return;
    }
    const std::optional<MoveIntent> intent = move(context);
    if (!intent) {
        toIdle(context);
    } else if (intent->kind == MoveIntent::Kind::duck) {
        toDuck(context);
    } else if (intent->kind == MoveIntent::Kind::climb) {
        toClimb(context, intent->ladder);
    }
}

void duckState(const StateMachineContext& context) {
    if (walkOrDuckPrelude(context) == Step::done) {
        return;
    }
    const std::optional<MoveIntent> intent = move(context);
    if (!intent) {
        toIdle(context);
    } else if (intent->kind == MoveIntent::Kind::walk) {
        toWalk(context);
    } else if (intent->kind == MoveIntent::Kind::climb) {
        toClimb(context, intent->ladder);
    }
}

void climbState(const StateMachineContext& context) {
    pollChargeHold(context);
    pollChargeRelease(context);
    if (endsInPrelude(context)) {
        return;
    }
    switch (jump(context)) {
    case JumpOutcome::groundJump:
        // Leaves the ladder with the jump's upward speed.
        toIdle(context);
        return;
    case JumpOutcome::doubleJump:
        return;
    case JumpOutcome::none:
        break;
    }
    Registry& registry = *context.registry;
    const std::optional<Entity> ladder = context.get<PlayerStateData>().ladder;
    if (!ladder || !registry.valid(*ladder) || !registry.has<RigidBody>(*ladder)) {
        toIdle(context);
        return;
    }
    const InputState& input = registry.context<InputState>();
    const bool up = Input::isDown(input, GameAction::up);
    const bool down = Input::isDown(input, GameAction::down);
    const Bounds rungs = registry.get<RigidBody>(*ladder).bounds();
    RigidBody& body = context.get<RigidBody>();
    const float feet = body.bounds().max.y;
    // Up wins the motion when both are held, so the top ends that climb too;
    // checked only with down let go, the player would rise past the top into
    // the open air for as long as both are held.
    if ((down && feet >= rungs.max.y) || (up && rungs.min.y + ladderTopMargin >= feet)) {
        clearVelocity(body);
        toIdle(context);
        return;
    }
    // A static body takes no impulse: it is let go for the push.
    body.definition.isStatic = false;
    clearVelocity(body);
    body.applyImpulse({0, up ? -climbImpulse : (down ? climbImpulse : 0.0f)});
    body.definition.isStatic = true;
}

} // namespace zvz::Player
