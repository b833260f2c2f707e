// The mini boss's walk and corner phases: three seconds of patrol; and the
// corner, 8.5 weightless seconds of wind-up, a float to the left wall, a
// warning, a sweep across a wide band and a retreat to a centre point.
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <cmath>

namespace zvz {
namespace {

// Runs the boss's walk phase and its corner phase as chains of state functions, each of which
// calls hurtCheck first and returns once the boss is dying. The walk patrols for walkLength
// seconds with a random facing and then hands on through advancePhase. The corner is weightless
// throughout: wind-up, settle and warning take 1.5 s each, the sweep takes 3 s and the retreat
// takes 1 s, 8.5 s in all. Each stage's enter step sets the state timer, and its state moves on
// when the timer is done. Arena points are looked up by key on every use.
constexpr std::string_view defaultMachine = "default";
constexpr double walkLength = 3.0;
constexpr float walkSpeed = 250.0f;
constexpr double cornerStageLength = 1.5;
constexpr double sweepLength = 3.0;
constexpr double retreatLength = 1.0;
// The sweep's band around the boss's body position.
constexpr Vector2 sweepHalfSize{280.0f, 16.0f};

// This is the body position, not the centre of the bounds that the shared distance helpers
// compare.
float playerY(Registry& registry) {
    return registry.get<RigidBody>(playerEntity(registry)).position().y;
}

void enterSettle(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + cornerStageLength);
}

void enterWarning(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + cornerStageLength);
    context.registry->put(context.entity, Tint{miniBossCornerTint});
}

void enterSweeping(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + sweepLength);
    // The band is 560 x 32 around the body position and lasts exactly as long as this state.
    miniBossAreaAttack(context, sweepHalfSize, sweepLength);
}

} // namespace

void MiniBoss::enterWalk(const StateMachineContext& context) {
    // One random byte: its lowest bit 0 faces right.
    context.get<HorizontalDirection>().facingRight =
        (context.registry->context<RandomSource>().nextBits() & 1u) == 0;
    // The walk ends on this field, which walkState checks, rather than on the state timer.
    context.get<MiniBoss>().phaseEnd = context.time + walkLength;
}

void MiniBoss::enterCorner(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + cornerStageLength);
    context.registry->put(context.entity, NoGravity{});
}

void MiniBoss::walkState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    patrol(context, walkSpeed, true);
    if (context.time >= context.get<MiniBoss>().phaseEnd) {
        // With the cycle walk, centre, walk, corner, a walk at index 0 leads to centre and one at
        // index 2 leads to corner.
        advancePhase(context);
    }
}

void MiniBoss::cornerWindupState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        // jumpToCorner is the wind-up's exit, so it runs before enterSettle: the boss is already
        // at the wall when the settle timer starts.
        StateMachine::transition(context, defaultMachine, {enterSettle, cornerSettleState, nullptr});
    }
}

void MiniBoss::jumpToCorner(const StateMachineContext& context) {
    placeMiniBoss(context, nearestLeftPoint(*context.registry));
    context.get<HorizontalDirection>().facingRight = true;
}

void MiniBoss::cornerSettleState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        // The warning tint stays only for this state, because removeTintOnExit clears it when the
        // sweep begins.
        StateMachine::transition(context, defaultMachine, {enterWarning, cornerSweepState, removeTintOnExit});
    }
}

void MiniBoss::cornerSweepState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterSweeping, sweepingState, nullptr});
    }
}

void MiniBoss::sweepingState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        // After the 1 s retreat timer, nextPhase starts the next phase, and leaveRetreat restores
        // gravity as it does so.
        StateMachine::transition(context, defaultMachine, {enterRetreat, nextPhase, leaveRetreat});
    }
}

void MiniBoss::enterRetreat(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + retreatLength);
    placeMiniBoss(context, randomCentrePoint(*context.registry));
}

void MiniBoss::leaveRetreat(const StateMachineContext& context) {
    context.registry->remove<NoGravity>(context.entity);
}

Vector2 MiniBoss::nearestLeftPoint(Registry& registry) {
    const float y = playerY(registry);
    std::array<Vector2, miniBossLeftPoints.size()> points{};
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = miniBossPoint(registry, miniBossLeftPoints[i]);
    }
    Vector2 nearest = points[0];
    float best = std::abs(points[0].y - y);
    for (size_t i = 1; i < points.size(); ++i) {
        const float distance = std::abs(points[i].y - y);
        // The comparison is strict, so a tie keeps the earlier key. With the player at y 300 and
        // points at y 100, 250, 350 and 500, both middle points are 50 away and the one at 250
        // wins.
        if (distance < best) {
            best = distance;
            nearest = points[i];
        }
    }
    return nearest;
}

Vector2 MiniBoss::randomCentrePoint(Registry& registry) {
    // The index is below the array size, from 0 to 2.
    const uint64_t index = registry.context<RandomSource>().nextBelow(miniBossCentrePoints.size());
    return miniBossPoint(registry, miniBossCentrePoints[index]);
}

} // namespace zvz
