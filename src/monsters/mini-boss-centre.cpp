// The mini boss's centre phase: it waits, blue, at the centre point
// farthest from the player's height. A player who keeps away meets a blast
// over a 1600-pixel square when the five seconds are up; a player who comes
// close sets off the flame traps, and the boss fires its volley from beside
// the trap on the far side, then rests, yellow, unless a shot got through.
#include "assets/sprite.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr double waitLength = 5.0;
constexpr double blastLength = 1.0;
constexpr double flameWaitLength = 1.0;
constexpr double restLength = 5.0;
// How near the player must come, on body positions, to set off the traps.
constexpr float closeHeight = 8.0f;
constexpr float closeWidth = 48.0f;
constexpr float blastHalfSize = 800.0f;
// How far from a trap's centre the boss fires.
constexpr float besideTrap = 24.0f;

Vector2 playerPosition(Registry& registry) {
    return registry.get<RigidBody>(playerEntity(registry)).position();
}

void enterBlast(const StateMachineContext& context) {
    miniBossAreaAttack(context, {blastHalfSize, blastHalfSize}, blastLength);
    StateMachine::setTimer(context, context.time + blastLength);
}

void enterRest(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + restLength);
    context.registry->put(context.entity, Tint{miniBossRestTint});
}

} // namespace

void MiniBoss::enterCentre(const StateMachineContext& context) {
    context.registry->put(context.entity, Tint{miniBossCentreTint});
    StateMachine::setTimer(context, context.time + waitLength);
    placeMiniBoss(context, farthestCentrePoint(*context.registry));
}

Vector2 MiniBoss::farthestCentrePoint(Registry& registry) {
    const float y = playerPosition(registry).y;
    std::array<Vector2, miniBossCentrePoints.size()> points{};
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = miniBossPoint(registry, miniBossCentrePoints[i]);
    }
    Vector2 farthest{0.0f, 0.0f};
    float best = 0.0f;
    for (const Vector2 point : points) {
        const float distance = std::abs(point.y - y);
        if (distance > best) {
            best = distance;
            farthest = point;
        }
    }
    return farthest;
}

void MiniBoss::centreState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    const Vector2 player = playerPosition(*context.registry);
    const Vector2 boss = context.get<RigidBody>().position();
    if (std::abs(player.y - boss.y) <= closeHeight && std::abs(player.x - boss.x) <= closeWidth) {
        // The traps' timer has just begun, so the wait's end cannot come in
        // this step as well.
        StateMachine::transition(context, defaultMachine, {activateFlameTraps, flameWaitState, moveBesideTrap});
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterBlast, nextPhase, nullptr});
    }
}

void MiniBoss::activateFlameTraps(const StateMachineContext& context) {
    MiniBoss& boss = context.get<MiniBoss>();
    boss.shotsFired = 0;
    boss.shotHitPlayer = false;
    spawnFlameColumn(context, miniBossPoint(*context.registry, miniBossLeftTrap));
    spawnFlameColumn(context, miniBossPoint(*context.registry, miniBossRightTrap));
    StateMachine::setTimer(context, context.time + flameWaitLength);
}

void MiniBoss::flameWaitState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toVolley(context);
    }
}

void MiniBoss::moveBesideTrap(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const float playerX = playerPosition(registry).x;
    // A player right of the middle is shot at from beside the left trap;
    // exactly at the middle counts as left.
    const float x = playerX > miniBossPoint(registry, miniBossMiddlePoint).x
                        ? miniBossPoint(registry, miniBossLeftTrap).x + besideTrap
                        : miniBossPoint(registry, miniBossRightTrap).x - besideTrap;
    placeMiniBoss(context, {x, context.get<RigidBody>().position().y});
    context.get<HorizontalDirection>().facingRight = true;
}

void MiniBoss::toVolley(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {fireVolleyShot, volleyState, nullptr});
}

void MiniBoss::volleyState(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    MiniBoss& boss = context.get<MiniBoss>();
    if (boss.shotHitPlayer) {
        // The player is stunned: no rest, straight on to the next phase.
        clearSpawned(boss, context);
        advancePhase(context);
        return;
    }
    if (boss.shotsFired < boss.volleySize) {
        if (StateMachine::timerDone(context)) {
            toVolley(context);
        }
        return;
    }
    clearSpawned(boss, context);
    StateMachine::transition(context, defaultMachine, {enterRest, nextPhase, removeTintOnExit});
}

} // namespace zvz
