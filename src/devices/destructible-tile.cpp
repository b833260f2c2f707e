/*
 * Runs a destructible tile through idle, broken and destroyed states in its default machine.
 * idleState watches the tile's health. When the tile is dead or dying, the broken state's entry
 * marks it destroyed and signals every target. The broken update then moves on one step later to
 * the destroyed entry, which hides the tile and strips its body, health and death markers. A tile
 * restored as destroyed goes straight to the destroyed state without signalling its targets again.
 */
#include "devices/destructible-tile.hpp"

#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "assets/animation-playback.hpp"
#include "devices/device-outputs.hpp"
#include "devices/vanish.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

using Tile = DestructibleTile;

void enterIdle(const StateMachineContext& context) {
    Tile& tile = context.get<Tile>();
    tile.state = DestructibleTileState::idle;
    showAnimation(context, tile.animation, false);
}

// Targets hear of it at once; the body goes in the next step.
void enterBroken(const StateMachineContext& context) {
    context.get<Tile>().state = DestructibleTileState::destroyed;
    // The targets are copied before the loop, so signalling walks its own list rather than a
    // reference into the tile's component.
    const std::vector<Uuid> targets = context.get<Tile>().activates;
    for (const Uuid& target : targets) {
        signalDeviceByUuid(context, target);
    }
}

void enterDestroyedState(const StateMachineContext& context) {
    Tile::removeBody(context);
}

} // namespace

void Tile::start(const StateMachineContext& context, std::string animation, std::vector<Uuid> activates) {
    Registry& registry = *context.registry;
    registry.add(context.entity, Tile{std::move(animation), std::move(activates), DestructibleTileState::idle});
    setDefaultState(context, init);
    // A single hit point, with no invincibility after a hurt and a damage multiplier of 1.
    registry.add(context.entity, HealthComponent{.hurtInvincibility = 0.0,
                                                 .hitCallback = nullptr,
                                                 .health = 1,
                                                 .maxHealth = 1,
                                                 .pendingDamage = 0,
                                                 .damageMultiplier = 1.0f});
}

void Tile::init(const StateMachineContext& context) {
    // A saved destroyed tile skips the idle and broken states, so its targets are not signalled a
    // second time.
    if (context.get<Tile>().state == DestructibleTileState::destroyed) {
        enterDestroyed(context);
        return;
    }
    StateMachine::transition(context, "default", {enterIdle, idleState, nullptr});
}

void Tile::idleState(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, "default", {enterBroken, brokenState, nullptr});
    }
}

void Tile::brokenState(const StateMachineContext& context) {
    enterDestroyed(context);
}

void Tile::enterDestroyed(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterDestroyedState, noopState, nullptr});
}

void Tile::removeBody(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    vanishDevice(context);
    registry.remove<HealthComponent>(context.entity);
    registry.remove<DeathComponent>(context.entity);
    registry.remove<DeathSettingsComponent>(context.entity);
}

} // namespace zvz
