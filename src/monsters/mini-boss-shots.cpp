// The mini boss's volley shots: small bodies that fly level through walls
// at 200 pixels a second towards the player's side, cost no health, stun
// the player for 1.5 s and end the volley when one gets through; the
// shield stops one without the boss knowing.
#include "entity-world/random-source.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/bounds.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz {
namespace {

constexpr Vector2 shotSize{8.0f, 8.0f};
constexpr float shotSpeed = 200.0f;
// Above or below the boss's body position, at random.
constexpr float shotHeight = 8.0f;
constexpr double stunLength = 1.5;

} // namespace

void MiniBoss::fireVolleyShot(const StateMachineContext& context) {
    fireAtPlayer(context);
    StateMachine::setTimer(context, context.time + context.get<MiniBoss>().volleyInterval);
}

void MiniBoss::fireAtPlayer(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const bool below = (registry.context<RandomSource>().nextBits() & 1u) == 1;
    const Vector2 boss = centreOf(context.get<RigidBody>().bounds());
    const Vector2 player = centreOf(registry.get<RigidBody>(playerEntity(registry)).bounds());
    // Only the side counts; in single precision the cosine of a quarter turn
    // is a hair below zero, so a player straight above or below is shot at
    // on the left.
    const float towards = std::atan2(player.y - boss.y, player.x - boss.x);
    const float angle = std::cos(towards) >= 0.0f ? 0.0f : halfTurn;

    ProjectileSpec shot;
    shot.hasAnimation = false;
    shot.position = {0.0f, below ? shotHeight : -shotHeight};
    shot.size = shotSize;
    shot.velocity = {shotSpeed * std::cos(angle), shotSpeed * std::sin(angle)};
    shot.damageOnTouch = DamageOnTouch{.hurtDuration = stunLength,
                                       .callPlayerHurt = true,
                                       .callback = onShotHit,
                                       .damage = 0,
                                       .active = true,
                                       .blockable = true};
    shot.hasDamageOnTouch = true;
    shot.noGravity = true;
    shot.relative = true;
    shot.destroyOnTouch = true;
    const Entity made = spawnProjectile(context, shot);
    MiniBoss& record = context.get<MiniBoss>();
    trackSpawned(record, context, made);
    ++record.shotsFired;
}

void MiniBoss::onShotHit(Registry& registry) {
    const auto& bosses = registry.storageFor<MiniBoss>().set().dense();
    if (!bosses.empty()) {
        registry.get<MiniBoss>(bosses[0]).shotHitPlayer = true;
    }
}

} // namespace zvz
