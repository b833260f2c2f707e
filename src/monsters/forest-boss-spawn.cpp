/*
 * Runs the minion's "default" machine. setUp adds its record and starts at spawnState, which plays
 * the spawn animation and sound, launches a non-static body with a random leap and moves on to
 * spawningState. That state switches to walking on a hit or when its timer is done. Walking
 * applies hit reactions and patrols at the record's speed.
 */
#include "monsters/forest-boss-spawn.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

// The leap out of the boss: straight up at this speed, sideways at up to
// half the spread either way.
constexpr float leapUp = 150.0f;
constexpr float leapSpread = 1000.0f;

constexpr HitReactionOptions minionHit{.knockBack = 100.0f, .particles = true};

void enterWalk(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Walk", true, true, context.time);
}

} // namespace

void ForestBossSpawn::setUp(const StateMachineContext& context) {
    context.registry->add(context.entity, ForestBossSpawn{});
    setDefaultState(context, spawnState);
}

void ForestBossSpawn::spawnState(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    playAnimation(registry, context.entity, "Spawn", true, false, context.time);
    playMonsterSound(registry, "klet-spawn.wav");
    waitForAnimation(context);
    const float u = registry.context<RandomSource>().nextUnitFloat();
    RigidBody& body = context.get<RigidBody>();
    if (!body.definition.isStatic) {
        const float mass = massOf(body.definition);
        // The impulse is scaled by mass, so the leap speed does not depend on the body. u = 0.8
        // gives 300 sideways and 150 upward, the upward part as negative y.
        body.applyImpulse({(u - 0.5f) * leapSpread * mass, -leapUp * mass});
    }
    StateMachine::transition(context, "default", {nullptr, spawningState, nullptr});
}

void ForestBossSpawn::spawningState(const StateMachineContext& context) {
    // A hit cuts the spawning short and sends the minion straight to walking.
    if (onHit(context, minionHit)) {
        toWalk(context);
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

void ForestBossSpawn::toWalk(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterWalk, walkState, nullptr});
}

void ForestBossSpawn::walkState(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, "default", {nullptr, noopState, nullptr});
    }
    onHit(context, minionHit);
    patrol(context, context.get<ForestBossSpawn>().speed, true);
}

} // namespace zvz
