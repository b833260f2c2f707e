// The mini boss's start, its phase cycle, its death and the bookkeeping of
// what it creates. The phases themselves live beside this file.
#include "monsters/mini-boss.hpp"

#include "actor/attack.hpp"
#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "actor/service-hooks.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"

#include <fmt/format.h>
#include <optional>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";

const Uuid& fireStoneId() {
    static const Uuid id = *Uuid::parse("99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78");
    return id;
}

// The fire stone lies hidden in the scene until the boss dies; then it
// shows, and can be taken, where the boss's body is.
void revealFireStone(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<Entity> stone = findEntityByUuid(registry, fireStoneId());
    // A used-up device carrying the stone's id (a broken tile, an exploded
    // wall) has lost its body, and a sprite is drawn on a body: it stays hidden.
    if (!stone || !registry.has<RigidBody>(*stone)) {
        return;
    }
    registry.remove<Intangible>(*stone);
    registry.remove<Invisible>(*stone);
    RigidBody& body = registry.get<RigidBody>(*stone);
    const Vector2 at = context.get<RigidBody>().position();
    *body.positionX = at.x;
    *body.positionY = at.y;
    body.updateBounds();
}

// The enter step of the final state: it runs after the old state's exit, so
// a tint or the weightlessness is gone and a jump its exit makes is done.
void enterDead(const StateMachineContext& context) {
    MiniBoss::clearSpawned(context.get<MiniBoss>(), context);
    revealFireStone(context);
}

} // namespace

void MiniBoss::initialState(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {fallAsleep, sleepState, removeInvincibleOnExit});
}

void MiniBoss::sleepState(const StateMachineContext& context) {
    if (!playerWakesMonster(context)) {
        return;
    }
    // Without an animation the wake-up takes no time: the spawn state's
    // timer is already done.
    playWakeUp(context);
    StateMachine::transition(context, defaultMachine, {nullptr, spawnState, nullptr});
}

void MiniBoss::spawnState(const StateMachineContext& context) {
    // A lethal hit in this single step would otherwise end the boss through
    // the shared death alone, with the stone still hidden: the reward would
    // be lost until the scene is entered again. With one hit point no hit is
    // ever survived, so there is no hit reaction to start a phase early.
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        chooseAttack(context, miniBossPhases[context.get<MiniBoss>().phaseIndex]);
    }
}

void MiniBoss::chooseAttack(const StateMachineContext& context, MiniBossAttack kind) {
    switch (kind) {
    case MiniBossAttack::walk:
        StateMachine::transition(context, defaultMachine, {enterWalk, walkState, nullptr});
        return;
    case MiniBossAttack::corner:
        StateMachine::transition(context, defaultMachine, {enterCorner, cornerWindupState, jumpToCorner});
        return;
    case MiniBossAttack::centre:
        StateMachine::transition(context, defaultMachine, {enterCentre, centreState, removeTintOnExit});
        return;
    }
    panicUnreachable();
}

void MiniBoss::nextPhase(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        advancePhase(context);
    }
}

void MiniBoss::advancePhase(const StateMachineContext& context) {
    MiniBoss& boss = context.get<MiniBoss>();
    boss.phaseIndex = (boss.phaseIndex + 1) % miniBossPhases.size();
    chooseAttack(context, miniBossPhases[boss.phaseIndex]);
}

bool MiniBoss::hurtCheck(const StateMachineContext& context) {
    if (!isDeadOrDying(context)) {
        onHit(context);
        return false;
    }
    StateMachine::transition(context, defaultMachine, {enterDead, noopState, nullptr});
    return true;
}

void MiniBoss::clearSpawned(MiniBoss& boss, const StateMachineContext& context) {
    // Taken out first, so the list ends empty whatever a destruction does.
    std::vector<Entity> made = std::move(boss.spawned);
    boss.spawned = {};
    for (const Entity entity : made) {
        if (context.registry->valid(entity)) {
            destroyEntity(*context.registry, entity);
        }
    }
}

void MiniBoss::trackSpawned(MiniBoss& boss, const StateMachineContext&, Entity entity) {
    boss.spawned.push_back(entity);
}

void MiniBoss::removeTintOnExit(const StateMachineContext& context) {
    context.registry->remove<Tint>(context.entity);
}

Vector2 miniBossPoint(Registry& registry, std::string_view key) {
    std::optional<Vector2> point;
    if (registry.hasContext<SceneHooks>() && registry.context<SceneHooks>().findPoint != nullptr) {
        point = registry.context<SceneHooks>().findPoint(registry, key);
    }
    if (!point) {
        panic(fmt::format("mini boss point not found: {}", key));
    }
    return *point;
}

void miniBossAreaAttack(const StateMachineContext& context, Vector2 halfSize, double length) {
    AttackComponent attack;
    attack.areaMin = {-halfSize.x, -halfSize.y};
    attack.areaMax = halfSize;
    attack.filter = HitFilter::player();
    attack.start = context.time;
    attack.end = context.time + length;
    attack.owner = context.entity;
    attack.damage = 1;
    attack.relativeToOwner = true;
    attack.active = true;
    attack.blockable = false;
    context.registry->createWithComponent(attack);
}

void placeMiniBoss(const StateMachineContext& context, Vector2 position) {
    RigidBody& body = context.get<RigidBody>();
    *body.positionX = position.x;
    *body.positionY = position.y;
    body.updateBounds();
}

} // namespace zvz
