#include "actor/attack.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "entity-world/hit-filter.hpp"
#include "entity-world/input-state.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-sound.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

namespace zvz::Player {
namespace {

// A swing's hit area and reach in body widths.
struct Swing {
    float width;
    float height;
    float ahead;
    uint32_t damage;
};
constexpr Swing plainSwing{2.2f, 1.5f, 2.0f, 1};
constexpr Swing chargedSwing{2.2f * 1.6f, 2.4f, 2.7f, 2};

// Steps 5 and 6 of every swing: a ladder cuts it short, otherwise it runs
// to the end of its animation. Walking still turns and pushes the player.
void swingOn(const StateMachineContext& context) {
    const std::optional<MoveIntent> intent = move(context);
    if (intent && intent->kind == MoveIntent::Kind::climb) {
        toClimb(context, intent->ladder);
        return;
    }
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

// A jump during a swing keeps the swing going; after a double jump the next
// idle entry shows its start when `markDoubleJump` asks for it.
bool jumped(const StateMachineContext& context, bool markDoubleJump) {
    const JumpOutcome outcome = jump(context);
    if (outcome == JumpOutcome::doubleJump && markDoubleJump) {
        context.get<PlayerComponent>().doubleJumpStartPending = true;
    }
    return outcome != JumpOutcome::none;
}

// The first swing chains into a combo only from a press in the window (a
// press outside it is spent and does nothing), or into a ready charge.
Step chainFromFirstSwing(const StateMachineContext& context) {
    return startSwing(context, toAttackCombo, isInComboWindow) ? Step::done : Step::goOn;
}

// The update of every swing: the prelude, a jump (which only lets the timer
// end the swing), the swing's own chaining, then the ladder and the end.
void swing(const StateMachineContext& context, bool markDoubleJump,
           Step (*chain)(const StateMachineContext&)) {
    if (endsInPrelude(context)) {
        return;
    }
    if (jumped(context, markDoubleJump)) {
        if (StateMachine::timerDone(context)) {
            toIdle(context);
        }
        return;
    }
    if (chain && chain(context) == Step::done) {
        return;
    }
    swingOn(context);
}

} // namespace

void enterAttack(const StateMachineContext& context) {
    playLayered(context, LayeredPose::attackV2_1);
    playSound(*context.registry, "player-attack.wav");
    waitForAnimation(context);
    spawnAttackHitbox(context, AttackKind::first, animationLength(*context.registry, context.entity));
}

void enterAttackCombo(const StateMachineContext& context) {
    playLayered(context, LayeredPose::attackV2_2);
    playSound(*context.registry, "player-attack.wav");
    waitForAnimation(context);
    spawnAttackHitbox(context, AttackKind::combo, animationLength(*context.registry, context.entity));
}

void enterAttackCharge(const StateMachineContext& context) {
    playLayered(context, LayeredPose::chargeAttackChar);
    playSound(*context.registry, "player-attack.wav");
    spawnAttackHitbox(context, AttackKind::charged, animationLength(*context.registry, context.entity));
    waitForAnimation(context);
}

void attackState(const StateMachineContext& context) {
    swing(context, true, chainFromFirstSwing);
}
void attackComboState(const StateMachineContext& context) {
    swing(context, true, nullptr);
}
void attackChargeState(const StateMachineContext& context) {
    swing(context, false, nullptr);
}

bool startSwing(const StateMachineContext& context, StateFunction next,
                bool (*allowed)(const StateMachineContext&)) {
    const ChargeState& charge = context.get<ChargeState>();
    if (charge.ready) {
        toAttackCharge(context);
        return true;
    }
    if (charge.hold) {
        return false;
    }
    // The press that starts a hold also starts the swing.
    pollChargeHold(context);
    InputState& input = context.registry->context<InputState>();
    if (Input::takePressed(input, input.bindings.attack) && (!allowed || allowed(context))) {
        next(context);
        return true;
    }
    return false;
}

bool isInComboWindow(const StateMachineContext& context) {
    const Animation& first =
        context.registry->context<Animations>().of(AnimationSheet::pyssling).field("AttackV2_1");
    // The window opens with the last frame: a swing without frames has none
    // to open it, a broken sheet rather than a window open from the start.
    if (first.frames.empty()) {
        panic("index out of bounds");
    }
    float total = 0.0f;
    for (const AnimationFrame& frame : first.frames) {
        total += first.frameDuration * frame.durationScale;
    }
    const float last = first.frameDuration * first.frames.back().durationScale;
    return context.time >= context.get<StateTimer>().start + static_cast<double>(total - last);
}

void spawnAttackHitbox(const StateMachineContext& context, AttackKind kind, double duration) {
    Registry& registry = *context.registry;
    const std::optional<Entity> owner = findPlayer(registry);
    if (!owner) {
        panic("attack hitbox without a player");
    }
    const Bounds bounds = context.get<RigidBody>().bounds();
    const float width = bounds.max.x - bounds.min.x;
    const Swing& swing = kind == AttackKind::charged ? chargedSwing : plainSwing;
    const float ahead = (context.get<HorizontalDirection>().facingRight ? 1.0f : -1.0f) * swing.ahead * width;
    const Vector2 half{swing.width * width / 2, swing.height * width / 2};

    AttackComponent attack;
    attack.areaMin = {ahead - half.x, -half.y};
    attack.areaMax = {ahead + half.x, half.y};
    attack.filter = HitFilter::anyOf(playerAttackFilters);
    attack.start = 0.0;
    attack.end = context.time + duration;
    attack.owner = *owner;
    attack.damage = swing.damage;
    attack.relativeToOwner = true;
    attack.active = true;
    attack.blockable = true;
    registry.createWithComponent(attack);
}

void pollChargeHold(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    if (Input::isDown(input, input.bindings.attack) &&
        context.get<PlayerComponent>().upgrades.hasChargeAttack) {
        context.get<ChargeState>().hold = true;
    }
}

void pollChargeRelease(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    ChargeState& charge = context.get<ChargeState>();
    if (!Input::isDown(input, input.bindings.attack) && charge.hold) {
        charge.released = true;
        charge.hold = false;
    }
}

void clearChargeHold(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    if (!Input::isDown(input, input.bindings.attack)) {
        context.get<ChargeState>().hold = false;
    }
}

} // namespace zvz::Player
