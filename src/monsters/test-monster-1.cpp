/*
 * Runs the blue ground test monster as a "default" state machine. initialState patrols, and it
 * hands over to chase when the monster is hit, or when the player is within 100 pixels and inside
 * the cone. Chase patrols faster and falls back beyond 150 pixels. Within 50 pixels, once
 * nextJumpAt has passed, chase goes to windup: the monster freezes and is invincible for two
 * seconds. A one-second dash follows, and then chase resumes.
 */
#include "monsters/test-monster-1.hpp"

#include "actor/debug-draw-queue.hpp"
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float noticeDistance = 100.0f;
constexpr float noticeCone = 0.7853982f;
constexpr float giveUpDistance = 150.0f;
constexpr float windupDistance = 50.0f;
constexpr float wanderSpeed = 300.0f;
constexpr float chaseSpeed = 600.0f;
constexpr float dashSpeed = 300.0f;
constexpr double windupLength = 2.0;
constexpr double dashLength = 1.0;
constexpr double windupInterval = 6.0;

constexpr HitReactionOptions hitReaction{100.0f, false};

void enterChase(const StateMachineContext& context) {
    facePlayer(context);
}

void enterWindup(const StateMachineContext& context) {
    // Untimed, so it lasts until removeInvincibleOnExit runs as the windup state is left.
    context.registry->add(context.entity, Invincible{.until = 0.0, .timed = false});
    StateMachine::setTimer(context, context.time + windupLength);
    // Zeroing both velocity components holds the body in place for the windup.
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
    // Counted from the windup's start, so windups begin at least six seconds apart: a windup at 10
    // s allows the next one from 16 s.
    context.get<TestMonster1>().nextJumpAt = context.time + windupInterval;
}

void enterDash(const StateMachineContext& context) {
    facePlayer(context);
    RigidBody& body = context.get<RigidBody>();
    // A static body gets no impulse, but it still spends its one-second dash timer.
    if (!body.definition.isStatic) {
        const float direction = context.get<HorizontalDirection>().facingRight ? 1.0f : -1.0f;
        // The impulse is mass times 300 along the facing: -300 times mass when facing left, +300
        // times mass when facing right.
        body.applyImpulse({direction * massOf(body.definition) * dashSpeed, 0.0f});
    }
    StateMachine::setTimer(context, context.time + dashLength);
}

} // namespace

void TestMonster1::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    context.registry->add(context.entity, TestMonster1{});
    setPlaceholderColor(context, colour);
}

void TestMonster1::initialState(const StateMachineContext& context) {
    const MonsterCheck check = checkDeadOrHit(context, hitReaction);
    if (check == MonsterCheck::stop) {
        return;
    }
    if (check == MonsterCheck::hit) {
        toChase(context);
        return;
    }
    // The step that notices the player still patrols at wander speed below, because there is no
    // return after toChase.
    if (distanceToPlayer(context) <= noticeDistance && canSeePlayer(context, noticeCone)) {
        toChase(context);
    }
    patrol(context, wanderSpeed, true);
}

void TestMonster1::toChase(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterChase, chaseState, nullptr});
}

void TestMonster1::chaseState(const StateMachineContext& context) {
    if (checkDeadOrHit(context, hitReaction) == MonsterCheck::stop) {
        return;
    }
    const float distance = distanceToPlayer(context);
    if (distance > giveUpDistance) {
        // There is no return here, but beyond 150 pixels the distance also fails both 50-pixel
        // tests, so this step ends in a chase-speed patrol.
        StateMachine::transition(context, defaultMachine, {nullptr, initialState, nullptr});
    }
    if (context.time >= context.get<TestMonster1>().nextJumpAt && distance <= windupDistance) {
        StateMachine::transition(context, defaultMachine, {enterWindup, windupState, removeInvincibleOnExit});
        return;
    }
    // Inside 50 pixels but before nextJumpAt, it keeps facing the player while it patrols.
    if (distance <= windupDistance) {
        facePlayer(context);
    }
    patrol(context, chaseSpeed, true);
}

void TestMonster1::windupState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterDash, dashState, nullptr});
    }
    // The whole windup long, also in the step that ends it.
    const RigidBody& body = context.get<RigidBody>();
    // The circle's radius is the body's full width, and it is drawn around the body's position.
    debugDraw(*context.registry, DebugCircle{.centre = body.position(),
                                             .radius = body.aabbMax.x - body.aabbMin.x,
                                             .filled = true,
                                             .color = colour});
}

void TestMonster1::dashState(const StateMachineContext& context) {
    if (checkDeadOrHit(context, hitReaction) == MonsterCheck::stop) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toChase(context);
    }
}

} // namespace zvz
