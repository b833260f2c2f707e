/*
 * Drives a barling's "default" state machine, one state function per step, with the Barling record
 * (look, aggression, speed and the next burrow roll) as the state they share. setUp must run
 * first: it adds that record, which every state reads, and makes initialState the default, which
 * goes straight to idle. Idle and walk both run the idle checks for death, noticing, burrowing,
 * striking and the end of a spell. A strike and a finished burrow both end in attackState, which
 * hands back to walk or idle. Enter functions play the animation and set the timer that the state
 * then polls.
 */
#include "monsters/barling.hpp"

#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <cmath>

namespace zvz {
namespace {

// Every transition in this file targets the machine of this name.
constexpr std::string_view defaultMachine = "default";
// These are compared with distanceToPlayer. Noticing turns the barling aggressive for good, a
// burrow roll needs the player within 150, and a strike needs the player within 37.5.
constexpr float noticeDistance = 100.0f;
constexpr float burrowDistance = 150.0f;
constexpr float strikeDistance = 37.5f;
// A roll succeeds when nextUnitFloat is at most this, so about one roll in four starts a burrow.
constexpr float burrowChance = 0.25f;
constexpr float aggressiveSpeed = 300.0f;
constexpr double spellLength = 2.0;
// After a failed roll the next one comes one second later; after a burrow begins, six seconds
// later.
constexpr double rollInterval = 1.0;
constexpr double burrowInterval = 6.0;
constexpr double undergroundLength = 3.0;
// Offsets from the moment the strike starts, giving a half-second damage window.
constexpr double strikeStart = 0.7;
constexpr double strikeEnd = 1.2;

constexpr HitReactionOptions hitReaction{100.0f, true};

// The five animation names of one look.
struct Look {
    std::string_view idle;
    std::string_view walk;
    std::string_view attack;
    std::string_view root;
    std::string_view uproot;
};

// Indexed by Barling::variant; setUp rejects a variant of 4 or more, so lookOf stays in range.
constexpr std::array<Look, 4> looks{{
    {"1 Idle", "1 Walk", "1 Attack", "1 Root", "1 Uproot"},
    {"2 Idle", "2 Walk", "2 Attack", "2 Root", "2 Uproot"},
    {"3 Idle", "3 Walk", "3 Attack", "3 Root", "3 Uproot"},
    {"4 Idle", "4 Walk", "4 Attack", "4 Root", "4 Uproot"},
}};

// Needs the record that setUp adds.
Barling& barlingOf(const StateMachineContext& context) {
    return context.get<Barling>();
}

const Look& lookOf(const StateMachineContext& context) {
    return looks[barlingOf(context).variant];
}

bool& facingOf(const StateMachineContext& context) {
    return context.get<HorizontalDirection>().facingRight;
}

// Takes the lowest bit of one draw. Each call uses up a draw, so two calls in one step can differ.
bool randomBit(const StateMachineContext& context) {
    return (context.registry->context<RandomSource>().nextBits() & 1u) == 1u;
}

void play(const StateMachineContext& context, std::string_view name, bool loop) {
    playAnimation(*context.registry, context.entity, name, true, loop, context.time);
}

// Requests an effect named `name` at offset zero from this entity.
void effect(const StateMachineContext& context, std::string_view name) {
    context.registry->createWithComponent(SpawnComponent::effect(name, {0, 0}, context.entity));
}

// idleState waits on this two-second timer before ending the spell.
void enterIdle(const StateMachineContext& context) {
    play(context, lookOf(context).idle, true);
    StateMachine::setTimer(context, context.time + spellLength);
}

// The facing comes from a fresh draw, so each walk spell picks its direction at random.
void enterWalk(const StateMachineContext& context) {
    play(context, lookOf(context).walk, true);
    StateMachine::setTimer(context, context.time + spellLength);
    facingOf(context) = !randomBit(context);
}

// A strike 12 pixels (the body's height) ahead, 9 x 3, from 0.7 s to 1.2 s.
void enterStrike(const StateMachineContext& context) {
    // Not looped. attackState leaves on timerDone, and waitForAnimation is the only timer-related
    // call here.
    play(context, lookOf(context).attack, false);
    waitForAnimation(context);
    facePlayer(context);
    const RigidBody& body = context.get<RigidBody>();
    const float h = body.aabbMax.y - body.aabbMin.y;
    // A half turn mirrors the offset, so a barling facing left strikes on its left.
    const float a = facingOf(context) ? 0.0f : halfTurn;
    const Vector2 centre{h * std::cos(a), h * std::sin(a)};
    // The half extents are 0.375 h and 0.125 h. For h = 12 that is 4.5 and 1.5, a box from x 7.5
    // to 16.5 when facing right.
    const Vector2 half{0.75f * h * 0.5f, 0.25f * h * 0.5f};
    // Both times are absolute game-clock times counted from now.
    spawnMonsterStrike(context, {{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}},
                       context.time + strikeStart, context.time + strikeEnd);
}

void enterRoot(const StateMachineContext& context) {
    play(context, lookOf(context).root, false);
    waitForAnimation(context);
    effect(context, "Root");
    // Counted from the start of this burrow, not from coming up.
    barlingOf(context).nextRootCheck = context.time + burrowInterval;
    // Underground and after, it no longer hurts by touch; only its strikes do.
    context.get<DamageOnTouch>().active = false;
}

void enterRooted(const StateMachineContext& context) {
    // Untimed, so it lasts until enterUproot removes it.
    context.registry->put(context.entity, Invincible{.until = 0.0, .timed = false});
    StateMachine::setTimer(context, context.time + undergroundLength);
}

// `patrolProbeBlocked` over x in [x - 2, x + 2] and y in [y + top, y + bottom].
bool blockedBelow(const StateMachineContext& context, Vector2 position, float top, float bottom) {
    return patrolProbeBlocked(*context.registry, context.entity,
                              {{position.x - 2.0f, position.y + top}, {position.x + 2.0f, position.y + bottom}});
}

} // namespace

void Barling::setUp(const StateMachineContext& context, uint8_t variant) {
    // Rejected before the record is added.
    if (variant >= looks.size()) {
        panicUnreachable();
    }
    context.registry->add(context.entity, Barling{.variant = variant});
    setDefaultState(context, initialState);
}

void Barling::initialState(const StateMachineContext& context) {
    toIdle(context);
}

void Barling::toIdle(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterIdle, idleState, nullptr});
}

// Callers return at once on true; the noop state keeps a dying barling from acting further in this
// machine.
bool Barling::checkDead(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
        return true;
    }
    onHit(context, hitReaction);
    return false;
}

// Order matters: death first, then noticing, the burrow roll, the strike, and last the spell's
// end. walkState runs all of it too.
void Barling::idleState(const StateMachineContext& context) {
    if (checkDead(context)) {
        return;
    }
    Barling& barling = barlingOf(context);
    // Noticing happens once: aggressive is never cleared in this file, and speed doubles from 150
    // to 300.
    if (!barling.aggressive && distanceToPlayer(context) <= noticeDistance) {
        barling.aggressive = true;
        barling.speed = aggressiveSpeed;
    }
    // Example: an aggressive barling with the player 120 px away fails its roll, so nextRootCheck
    // moves one second on and it rolls about once a second until a roll hits. This check comes
    // before the strike check, so a hit roll within 37.5 px burrows instead of striking.
    if (barling.aggressive && context.time >= barling.nextRootCheck &&
        distanceToPlayer(context) <= burrowDistance) {
        if (context.registry->context<RandomSource>().nextUnitFloat() <= burrowChance) {
            toRoot(context);
            return;
        }
        barling.nextRootCheck = context.time + rollInterval;
    }
    // This needs no aggression: even a calm barling strikes when the player is this close.
    if (distanceToPlayer(context) <= strikeDistance) {
        StateMachine::transition(context, defaultMachine, {enterStrike, attackState, nullptr});
        return;
    }
    // When the spell ends, toWalk chooses between another idle spell and a walk.
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

void Barling::toWalk(const StateMachineContext& context) {
    // A set bit means idle again, so about half of all spell ends stay idle.
    if (randomBit(context)) {
        toIdle(context);
        return;
    }
    StateMachine::transition(context, defaultMachine, {enterWalk, walkState, nullptr});
}

void Barling::walkState(const StateMachineContext& context) {
    // A walking barling notices, burrows and strikes by the same checks as an idle one.
    idleState(context);
    // Without probes: it walks off ledges and into walls.
    patrol(context, barlingOf(context).speed, false);
}

// Serves both the strike and the uproot; in both cases it hands over to toWalk once the timer is
// done.
void Barling::attackState(const StateMachineContext& context) {
    if (checkDead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

void Barling::toRoot(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterRoot, rootingState, nullptr});
}

void Barling::rootingState(const StateMachineContext& context) {
    if (checkDead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterRooted, rootedState, nullptr});
    }
}

void Barling::rootedState(const StateMachineContext& context) {
    if (checkDead(context)) {
        return;
    }
    // After three seconds underground it comes up through enterUproot into attackState.
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterUproot, attackState, nullptr});
    }
}

void Barling::enterUproot(const StateMachineContext& context) {
    // The position is written directly and the bounds refreshed before invincibility ends and the
    // Uproot plays.
    const Vector2 position = uprootPosition(context);
    RigidBody& body = context.get<RigidBody>();
    *body.positionX = position.x;
    *body.positionY = position.y;
    body.updateBounds();
    context.registry->remove<Invincible>(context.entity);
    play(context, lookOf(context).uproot, false);
    effect(context, "Uproot");
    waitForAnimation(context);
}

Vector2 Barling::uprootPosition(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Bounds player = registry.get<RigidBody>(playerEntity(registry)).bounds();
    const RigidBody& body = context.get<RigidBody>();
    const auto* rectangle = std::get_if<RectangleShape>(&body.definition.shape);
    // Panics unless the body is a rectangle, whose offset places the body below.
    if (rectangle == nullptr) {
        panicUnreachable();
    }
    const Bounds self = body.bounds();
    // A coin picks the side tried first; the opposite side is tried second.
    const float angle = randomBit(context) ? halfTurn : 0.0f;
    const float selfWidth = self.max.x - self.min.x;
    const float selfHeight = self.max.y - self.min.y;
    // d is half the barling's own width plus the player's whole width, which leaves half the
    // player's width between them. Example: a barling 10 wide and a player 16 wide give d = 21 and
    // a gap of 8 px.
    const float d = (selfWidth + 2.0f * (player.max.x - player.min.x)) * 0.5f;
    // Its body's bottom on the player's, centred on the player's centre.
    const Vector2 base{centreOf(player).x - rectangle->offset.x,
                       player.max.y - selfHeight * 0.5f - rectangle->offset.y};
    const Vector2 step{d * std::cos(angle), d * std::sin(angle)};
    const Vector2 first{base.x + step.x, base.y + step.y};
    if (canStandAt(context, first)) {
        return first;
    }
    const Vector2 second{base.x - step.x, base.y - step.y};
    if (canStandAt(context, second)) {
        return second;
    }
    // Falls back to the spot where it went underground.
    return body.position();
}

bool Barling::canStandAt(const StateMachineContext& context, Vector2 position) {
    // The fixed hitbox, its lowest pixel left out, must be free; moved two
    // pixels down, it must find support.
    if (blockedBelow(context, position, 6.0f, 17.0f)) {
        // A blocked hitbox rules the spot out before support is probed.
        return false;
    }
    return blockedBelow(context, position, 8.0f, 20.0f);
}

} // namespace zvz
