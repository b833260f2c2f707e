// The boss body's "default" machine: the arena wait, "active",
// "initiateRegenerating", "regenerating", "initiate stunned", "stunned",
// "exit reg to active" and "dead".
#include "actor/attack.hpp"
#include "actor/death.hpp"
#include "actor/debug-draw-queue.hpp"
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/forest-boss-arena.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/debug-shapes.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "state-machine/dying.hpp"
#include "state-machine/state-machine.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace zvz {
namespace {

// An infinite time, used as the active state's timer and as the length of the player's forced
// hurt.
constexpr double unbounded = std::numeric_limits<double>::infinity();
// Regeneration lasts 39 s, or 13 s when the boss's shortRegeneration flag is set.
constexpr double regeneration = 39.0;
constexpr double shortRegeneration = 13.0; // once a boulder has hit
constexpr double stun = 10.0;
// Seconds between minion consumptions, both while regenerating and in the low-health phase.
constexpr double minionInterval = 3.0;
// Damage taken while stunned is multiplied by this; exitStunned puts it back to 1.
constexpr float stunDamageMultiplier = 6.0f;
// At or below this health the low-health phase starts, once.
constexpr uint32_t lowHealth = 3;
// Health lost while stunned that ends the stun early; more than the boss has.
constexpr uint32_t stunBreakingLoss = 120;
// The velocity change of the body thrown out of the arena as regeneration ends.
constexpr float throwSpeed = -2000.0f;
// Exit status used when the thrown body cannot be found.
constexpr int statusEntityNotFound = 1;

// Both boxes are placed relative to the boss body's centre. The near one, 16 x 48 and 184 px left,
// is the one tested before a stun and before the return to active. The far one, 48 x 48 and 296 px
// left, starts regeneration.
constexpr Vector2 nearBoxOffset{-184, 24};
constexpr Vector2 nearBoxSize{16, 48};
constexpr Vector2 farBoxOffset{-296, 24};
constexpr Vector2 farBoxSize{48, 48};

// Red for the orb health bar, blue for the orb's outline.
constexpr Color orbBarRed{230, 41, 55, 255};
constexpr Color orbOutlineBlue{0, 121, 241, 255};
// Full bar size in pixels; the drawn width shrinks with the orb's health fraction.
constexpr float orbBarWidth = 40.0f;
constexpr float orbBarHeight = 10.0f;

ForestBoss& bossOf(const StateMachineContext& context) {
    return context.get<ForestBoss>();
}

HealthComponent& healthOf(const StateMachineContext& context) {
    return context.get<HealthComponent>();
}

// Acts on both controllers' default machines and skips a controller without one. They are switched
// on in enterActive and off in exitActive, so they run only while the boss is active.
void setControllersEnabled(const StateMachineContext& context, bool enabled) {
    const ForestBoss& boss = bossOf(context);
    for (const Entity controller : {boss.minionController, boss.projectileController}) {
        if (StateMachineInternal* machine = StateMachine::get({context.registry, context.time, controller}, "default")) {
            machine->enabled = enabled;
        }
    }
}

// A destroyed orb and an orb already dying both count as dead.
bool orbIsDead(Registry& registry, Entity orb) {
    return !registry.valid(orb) || registry.has<DeathComponent>(orb);
}

bool everyOrbDead(const StateMachineContext& context) {
    return std::ranges::all_of(bossOf(context).orbs,
                               [&](Entity orb) { return orbIsDead(*context.registry, orb); });
}

void enterActive(const StateMachineContext& context) {
    StateMachine::setTimer(context, unbounded);
    setControllersEnabled(context, true);
    ForestBoss& boss = bossOf(context);
    // Each entry to active kills and forgets any boulder still tracked.
    if (boss.boulder) {
        arena::killAtOnce(*context.registry, *boss.boulder);
        boss.boulder.reset();
    }
}

void enterInitiateRegenerating(const StateMachineContext& context) {
    // The hurt never ends on its own; exitInitiateRegenerating releases the player with forceIdle.
    Player::forceHurt(*context.registry, context.time, unbounded);
}

void enterRegenerating(const StateMachineContext& context) {
    ForestBoss& boss = bossOf(context);
    // Also turns regenerationOff's device off and regenerationOn's device on, and sets the first
    // minion consumption three seconds out.
    StateMachine::setTimer(context, context.time + (boss.shortRegeneration ? shortRegeneration : regeneration));
    signalDeviceOffByUuid(context, arena::regenerationOff);
    signalDeviceByUuid(context, arena::regenerationOn);
    boss.nextMinionConsumeAt = context.time + minionInterval;
}

void enterStunned(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + stun);
    HealthComponent& health = healthOf(context);
    // Saved so that stunnedState can measure the health lost since the stun began.
    bossOf(context).healthAtStun = health.health;
    health.damageMultiplier = stunDamageMultiplier;
    // exitStunned removes this again.
    context.registry->put(context.entity, Hittable{});
}

// Every way into "dead" passes here: the flag, the bobbed device and the
// orbs killed, and the two ways out pressed.
void enterDead(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    // Set on every way into dead.
    registry.get<PlayerComponent>(playerEntity(registry)).progression.defeatedForestBoss = true;
    if (const std::optional<Entity> moved = findEntityByUuid(registry, arena::movedDevice)) {
        arena::killAtOnce(registry, *moved);
    }
    for (const Entity orb : bossOf(context).orbs) {
        if (!registry.valid(orb)) {
            continue;
        }
        // The flag is set even on an orb that is already dying, whose death killAtOnce then leaves
        // as it is.
        if (registry.has<DeathSettingsComponent>(orb)) {
            registry.get<DeathSettingsComponent>(orb).destroyWhenDue = true;
        }
        arena::killAtOnce(registry, orb);
    }
    arena::press(context, arena::exitA);
    arena::press(context, arena::exitB);
}

void toDead(const StateMachineContext& context) {
    // No exit function: dead is final, and deadState only labels itself.
    StateMachine::transition(context, "default", {enterDead, ForestBoss::deadState, nullptr});
}

void consumeEveryMinion(const StateMachineContext& context) {
    // A copy: the walk must not depend on what eating does to the storage.
    const std::span<const Entity> dense = context.registry->storageFor<ForestBossSpawn>().set().dense();
    const std::vector<Entity> minions(dense.begin(), dense.end());
    // Each minion heals one point or cancels one pending damage, as consumeMinion does.
    for (const Entity minion : minions) {
        ForestBoss::consumeMinion(context, minion);
    }
}

} // namespace

void ForestBoss::waitForArena(const StateMachineContext& context) {
    // Polled every step until the activator has fired.
    if (isBossArenaActivated(*context.registry)) {
        toActive(context);
    }
}

void ForestBoss::toActive(const StateMachineContext& context) {
    // exitActive switches the controllers off whenever active is left.
    StateMachine::transition(context, "default", {enterActive, activeState, exitActive});
}

void ForestBoss::exitActive(const StateMachineContext& context) {
    setControllersEnabled(context, false);
}

void ForestBoss::activeState(const StateMachineContext& context) {
    debugStateLabel(context, "active");
    // fight has already sent a dying boss to dead.
    if (!fight(context)) {
        return;
    }
    // Checked before low health, so when the last orb falls the boss regenerates whatever its
    // health.
    if (everyOrbDead(context)) {
        StateMachine::transition(context, "default",
                                 {enterInitiateRegenerating, initiateRegeneratingState, exitInitiateRegenerating});
        return;
    }
    ForestBoss& boss = bossOf(context);
    // The phase starts only once: every minion is eaten now, and from then on fight eats one every
    // three seconds in every fighting state.
    if (!boss.lowHealthPhase && healthOf(context).health <= lowHealth) {
        boss.lowHealthPhase = true;
        consumeEveryMinion(context);
    }
}

void ForestBoss::consumeMinion(const StateMachineContext& context, Entity minion) {
    arena::killAtOnce(*context.registry, minion);
    HealthComponent& health = healthOf(context);
    // Pending damage is cancelled first. Example: pendingDamage 2 becomes 1 with health unchanged.
    // With none pending, health 5 of 8 becomes 6, and 8 of 8 stays 8.
    if (health.pendingDamage > 0) {
        --health.pendingDamage;
    } else {
        health.health = std::min(health.health + 1, health.maxHealth);
    }
}

void ForestBoss::consumeRandomMinionWhenDue(const StateMachineContext& context) {
    ForestBoss& boss = bossOf(context);
    if (context.time < boss.nextMinionConsumeAt) {
        return;
    }
    const std::span<const Entity> minions = context.registry->storageFor<ForestBossSpawn>().set().dense();
    if (!minions.empty()) {
        // An index below the count, so any existing minion can be picked.
        const uint64_t chosen = context.registry->context<RandomSource>().nextBelow(minions.size());
        consumeMinion(context, minions[chosen]);
    }
    // Moves on even when there was no minion, so the next try comes three seconds later.
    boss.nextMinionConsumeAt = context.time + minionInterval;
}

void ForestBoss::initiateRegeneratingState(const StateMachineContext& context) {
    // This state has no fight step of its own; a boss that dies here (a
    // boulder in flight as the last orb fell) must still reach "dead", or the
    // player would stay in its endless forced hurt. The transition's exit
    // lets the player go.
    if (isDeadOrDying(context)) {
        toDead(context);
        return;
    }
    debugStateLabel(context, "initiateRegenerating");
    Registry& registry = *context.registry;
    const Entity player = playerEntity(registry);
    // Each step the player's velocity is overwritten: -mass horizontally, and mass vertically only
    // when not on the ground. Example: a mass of 2 gives (-2, 2) in the air and (-2, 0) on the
    // ground.
    RigidBody& body = registry.get<RigidBody>(player);
    const float mass = massOf(body.definition);
    const float lift = registry.has<OnGround>(player) ? 0.0f : 1.0f;
    *body.velocityX = -mass;
    *body.velocityY = lift * mass;
    // Reaching the far box starts regeneration; leaving this state runs forceIdle first.
    if (isPlayerInFarBox(context)) {
        StateMachine::transition(context, "default", {enterRegenerating, regeneratingState, exitRegenerating});
    }
}

void ForestBoss::exitInitiateRegenerating(const StateMachineContext& context) {
    Player::forceIdle(*context.registry, context.time);
}

bool ForestBoss::isPlayerInFarBox(const StateMachineContext& context) {
    // Draws the box each time it is tested.
    debugDrawOffsetBoxFar(*context.registry, context.entity);
    return arena::playerInBox(context, farBoxOffset, farBoxSize);
}

void ForestBoss::regeneratingState(const StateMachineContext& context) {
    if (!fight(context)) {
        return;
    }
    debugStateLabel(context, "regenerating");
    consumeRandomMinionWhenDue(context);
    // A boulder hit wins over the timer; the stun's lead-in has no enter function.
    if (bossOf(context).boulderHit) {
        StateMachine::transition(context, "default", {nullptr, initiateStunnedState, exitInitiateStunned});
    } else if (StateMachine::timerDone(context)) {
        toExitRegToActive(context);
    }
}

void ForestBoss::exitRegenerating(const StateMachineContext& context) {
    // Runs on either way out of regenerating, so boulderHit is cleared for the next round.
    Registry& registry = *context.registry;
    bossOf(context).boulderHit = false;
    const std::optional<Entity> thrown = findEntityByUuid(registry, arena::thrownBody);
    // A missing thrown body is fatal and ends the program with statusEntityNotFound.
    if (!thrown) {
        logError("Could not find entity with id {}", arena::thrownBody.toString());
        exitWithoutTeardown(statusEntityNotFound);
    }
    if (registry.has<RigidBody>(*thrown)) {
        RigidBody& body = registry.get<RigidBody>(*thrown);
        // Static bodies are left in place. The impulse scales with mass, so the velocity change is
        // throwSpeed whatever the body weighs.
        if (!body.definition.isStatic) {
            body.applyImpulse({throwSpeed * massOf(body.definition), 0.0f});
        }
    }
    // Then regenerationEndA and regenerationEndB are turned on and regenerationOff is turned back
    // on.
    Player::releaseControl(registry, context.time);
    signalDeviceByUuid(context, arena::regenerationEndA);
    signalDeviceByUuid(context, arena::regenerationEndB);
    signalDeviceByUuid(context, arena::regenerationOff);
}

void ForestBoss::toExitRegToActive(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {nullptr, exitRegToActiveState, exitExitRegToActive});
}

void ForestBoss::exitRegToActiveState(const StateMachineContext& context) {
    debugStateLabel(context, "exit reg to active");
    if (!fight(context)) {
        return;
    }
    // Only the player reaching the near box returns the boss to active; the exit then revives the
    // orbs and resets the devices.
    if (isPlayerInNearBox(context)) {
        toActive(context);
    }
}

void ForestBoss::exitExitRegToActive(const StateMachineContext& context) {
    reviveOrbs(context);
    resetArenaDevices(context);
}

void ForestBoss::resetArenaDevices(const StateMachineContext& context) {
    // Undoes regeneration's devices: regenerationOn and both end devices go off, and the bobbed
    // device is pressed.
    signalDeviceOffByUuid(context, arena::regenerationOn);
    arena::press(context, arena::movedDevice);
    signalDeviceOffByUuid(context, arena::regenerationEndA);
    signalDeviceOffByUuid(context, arena::regenerationEndB);
}

void ForestBoss::initiateStunnedState(const StateMachineContext& context) {
    // Labelled before the death check, unlike regenerating and stunned.
    debugStateLabel(context, "initiate stunned");
    if (!fight(context)) {
        return;
    }
    if (isPlayerInNearBox(context)) {
        StateMachine::transition(context, "default", {enterStunned, stunnedState, exitStunned});
    }
}

void ForestBoss::exitInitiateStunned(const StateMachineContext& context) {
    resetArenaDevices(context);
    // Also turns regenerationOff back on, before enterStunned runs.
    signalDeviceByUuid(context, arena::regenerationOff);
}

bool ForestBoss::isPlayerInNearBox(const StateMachineContext& context) {
    debugDrawOffsetBoxNear(*context.registry, context.entity);
    return arena::playerInBox(context, nearBoxOffset, nearBoxSize);
}

void ForestBoss::stunnedState(const StateMachineContext& context) {
    if (!fight(context)) {
        return;
    }
    debugStateLabel(context, "stunned");
    debugDrawBounds(context);
    const uint32_t health = healthOf(context).health;
    const uint32_t atStun = bossOf(context).healthAtStun;
    // Clamped at zero, since health can climb above the saved value while minions are eaten.
    // Example: 10 at the stun and 4 now gives 6.
    const uint32_t lost = atStun > health ? atStun - health : 0;
    // Either way out leads back to active, whose exit and enter run as usual.
    if (StateMachine::timerDone(context) || lost >= stunBreakingLoss) {
        toActive(context);
    }
}

void ForestBoss::exitStunned(const StateMachineContext& context) {
    // Undoes enterStunned, then revives the orbs.
    context.registry->remove<Hittable>(context.entity);
    healthOf(context).damageMultiplier = 1.0f;
    reviveOrbs(context);
}

void ForestBoss::reviveOrbs(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    for (const Entity orb : bossOf(context).orbs) {
        // Destroyed orbs stay gone and orbs without health are skipped. The rest get full health,
        // no pending damage and no DeathComponent, so dying orbs come back.
        if (!registry.valid(orb) || !registry.has<HealthComponent>(orb)) {
            continue;
        }
        HealthComponent& health = registry.get<HealthComponent>(orb);
        health.health = health.maxHealth;
        health.pendingDamage = 0;
        registry.remove<DeathComponent>(orb);
    }
}

bool ForestBoss::fight(const StateMachineContext& context) {
    // This is the per-step start of every fighting state: a dying boss goes to dead, and the
    // caller must return on false.
    if (isDeadOrDying(context)) {
        toDead(context);
        return false;
    }
    Registry& registry = *context.registry;
    // Faces the player, and an equal x counts as facing right.
    context.get<HorizontalDirection>().facingRight =
        context.get<RigidBody>().position().x <= registry.get<RigidBody>(playerEntity(registry)).position().x;
    for (size_t slot = 0; slot < forestBossOrbCount; ++slot) {
        drawOrbHealthBar(registry, slot);
    }
    if (bossOf(context).lowHealthPhase) {
        consumeRandomMinionWhenDue(context);
    }
    return true;
}

void ForestBoss::deadState(const StateMachineContext& context) {
    debugStateLabel(context, "dead");
}

void ForestBoss::drawOrbHealthBar(Registry& registry, size_t slot) {
    // Uses the first boss, not the caller, so the bars follow that boss's orbs.
    const std::optional<Entity> boss = firstForestBoss(registry);
    if (!boss) {
        return;
    }
    const Entity orb = registry.get<ForestBoss>(*boss).orbs[slot];
    if (!registry.valid(orb) || !registry.has<RigidBody>(orb) || !registry.has<HealthComponent>(orb)) {
        return;
    }
    const Bounds bounds = registry.get<RigidBody>(orb).bounds();
    const Vector2 centre = centreOf(bounds);
    const float height = bounds.max.y - bounds.min.y;
    const HealthComponent& health = registry.get<HealthComponent>(orb);
    // A maxHealth of 0 draws a bar of zero width instead of dividing by zero.
    const float fraction =
        health.maxHealth == 0 ? 0.0f : static_cast<float>(health.health) / static_cast<float>(health.maxHealth);
    // Example: an orb 30 px tall gets its bar centred 24 px above its centre, and at half health
    // the bar is 20 px wide.
    const Vector2 barCentre{centre.x, centre.y - 0.8f * height};
    const float halfWidth = orbBarWidth * fraction * 0.5f;
    debugDraw(registry, DebugRectangle{.min = {barCentre.x - halfWidth, barCentre.y - orbBarHeight * 0.5f},
                                       .max = {barCentre.x + halfWidth, barCentre.y + orbBarHeight * 0.5f},
                                       .thickness = 2.0f,
                                       .filled = false,
                                       .color = orbBarRed});
    debugDraw(registry, DebugRectangle{
                            .min = bounds.min, .max = bounds.max, .thickness = 2.0f, .filled = false, .color = orbOutlineBlue});
}

} // namespace zvz
