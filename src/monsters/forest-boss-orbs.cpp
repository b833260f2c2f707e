// The boss's three orbs: they circle the boss, one at a time flies out to
// attack, each that dies costs the boss a point and stays where it fell,
// grey and harmless, until the boss revives it.
#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/forest-boss-arena.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/dying.hpp"
#include "state-machine/state-machine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace zvz {
namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

// One lap takes 20 seconds, at radius 42 around the boss body position.
constexpr double orbitPeriod = 20.0;
constexpr float orbitRadius = 42.0f;
// Each slot's place on the circle at the boss's set-up: 120, 240 and 360 degrees.
constexpr std::array<float, forestBossOrbCount> baseAngles{2.0943952f, 4.1887903f, 6.2831855f};

// Seconds for each attack phase. The low-health values are read when each phase starts.
constexpr double approach = 2.0;
constexpr double lowHealthApproach = 1.0;
constexpr double aim = 2.0;
constexpr double lowHealthAim = 1.5;
// A dash goes toward the player for at most dashReach units, at dashSpeed units per second.
constexpr float dashReach = 200.0f;
constexpr float dashSpeed = 300.0f;
constexpr double linger = 2.0;
constexpr double flyBack = 2.0;
constexpr double attackPause = 6.0;
constexpr double lowHealthAttackPause = 4.0;
constexpr double revival = 3.0;

constexpr Color orbOrange{255, 161, 0, 255};
constexpr Color orbGrey{130, 130, 130, 255};

// Orbs take no knock-back and show no hit particles.
constexpr HitReactionOptions orbHit{.knockBack = std::nullopt, .particles = false};

// The orb's slot, which indexes both the record's orbs and its orbAttackPoints.
size_t slotOf(const StateMachineContext& context) {
    return static_cast<size_t>(context.get<OrbState>().index);
}

// The boss record through arena::record. The callers in this file reach it after a boss check.
ForestBoss& boss(const StateMachineContext& context) {
    return arena::record(*context.registry);
}

void placeOrb(const StateMachineContext& context, Vector2 position) {
    RigidBody& body = context.get<RigidBody>();
    *body.positionX = position.x;
    *body.positionY = position.y;
}

// a + (b - a) x t with t the orb's timer progress. A span of no time (a dash
// of length 0) counts as done rather than as a position that is not a number.
Vector2 lerp(const StateMachineContext& context, Vector2 a, Vector2 b) {
    float t = timerProgress(context);
    if (!std::isfinite(t)) {
        t = 1.0f;
    }
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double pauseAfterAttack(const ForestBoss& record) {
    return record.lowHealthPhase ? lowHealthAttackPause : attackPause;
}

// Frees the attack and sets when the next may start. An attack ending at 40 outside the low-health
// phase allows the next from 46.
void endAttack(const StateMachineContext& context) {
    ForestBoss& record = boss(context);
    record.nextOrbAttackAt = context.time + pauseAfterAttack(record);
    record.attackingOrb = 0;
    record.orbAttackActive = false;
}

bool orbAlive(Registry& registry, double now, Entity orb) {
    return !isDeadOrDying({&registry, now, orb});
}

// Runs once as an orb goes dead. Without a boss it changes nothing.
void enterDead(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<Entity> body = firstForestBoss(registry);
    if (!body) {
        return;
    }
    HealthComponent& bossHealth = registry.get<HealthComponent>(*body);
    // One point of boss damage per orb death, scaled by the boss's multiplier, and only when no
    // damage is already pending on the boss.
    if (bossHealth.pendingDamage == 0) {
        bossHealth.pendingDamage = scaledDamage(1, bossHealth.damageMultiplier);
    }
    context.get<Tint>().color = orbGrey;
    // Untimed invincibility and inactive touch damage keep the grey orb unhurt and harmless until
    // exitOrbRevive undoes both.
    grantInvincible(registry, context.entity, Invincible{.until = 0.0, .timed = false});
    context.get<DamageOnTouch>().active = false;
    const ForestBoss& record = registry.get<ForestBoss>(*body);
    // If the dying orb was the attacker, the attack ends here, so another orb can be chosen after
    // the pause.
    if (record.orbAttackActive && record.attackingOrb == slotOf(context)) {
        endAttack(context);
    }
}

void enterApproach(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + (boss(context).lowHealthPhase ? lowHealthApproach : approach));
}

void enterAim(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + (boss(context).lowHealthPhase ? lowHealthAim : aim));
    // The orb snaps to its attack point, where the approach ended, and holds there while aiming.
    placeOrb(context, boss(context).orbAttackPoints[slotOf(context)]);
}

void enterDash(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    ForestBoss& record = boss(context);
    const Vector2 from = record.orbAttackPoints[slotOf(context)];
    const Vector2 player = registry.get<RigidBody>(playerEntity(registry)).position();
    const float angle = std::atan2(player.y - from.y, player.x - from.x);
    // Example: from (0, 0) with the player at (300, 400), the distance 500 is cut to 200, the
    // target is (120, 160) and the dash lasts 200 / 300, about 0.67 s.
    const float distance = std::min(std::hypot(player.x - from.x, player.y - from.y), dashReach);
    record.orbDashTarget = {from.x + distance * std::cos(angle), from.y + distance * std::sin(angle)};
    const float length = std::hypot(record.orbDashTarget.x - from.x, record.orbDashTarget.y - from.y);
    // With the player on the attack point, the length and the timer span are 0, and lerp then
    // treats the dash as done.
    StateMachine::setTimer(context, context.time + length / dashSpeed);
}

void enterLinger(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + linger);
    // The orb snaps to the dash target and waits there.
    placeOrb(context, boss(context).orbDashTarget);
}

void enterReturn(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + flyBack);
}

// Records where the orb lies as revival starts. orbRevive glides it from there to its moving orbit
// place over three seconds.
void enterRevive(const StateMachineContext& context) {
    context.get<OrbState>().returnStart = context.get<RigidBody>().position();
    StateMachine::setTimer(context, context.time + revival);
}

void startApproach(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterApproach, ForestBoss::orbApproach, nullptr});
}

// Chooses the attacking orb among the living ones; true when it is this one.
bool chooseAttacker(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    ForestBoss& record = boss(context);
    std::vector<size_t> living;
    for (size_t slot = 0; slot < forestBossOrbCount; ++slot) {
        if (orbAlive(registry, context.time, record.orbs[slot])) {
            living.push_back(slot);
        }
    }
    // Outside the low-health phase only a last orb attacks.
    if (living.empty() || (!record.lowHealthPhase && living.size() >= 2)) {
        return false;
    }
    // Example: in the low-health phase with slots 0 and 2 alive, a draw of 1 picks slot 2.
    const size_t chosen = living[registry.context<RandomSource>().nextBelow(living.size())];
    // Whichever orb's step runs this chooses for all. A chosen orb other than the caller starts
    // its approach from orbOrbit's active branch on its own step.
    record.orbAttackStart = arena::bodyCentre(registry, record.orbs[chosen]);
    record.attackingOrb = chosen;
    record.orbAttackActive = true;
    return chosen == slotOf(context);
}

} // namespace

Vector2 ForestBoss::orbPosition(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    // Precondition: a boss exists, since the optional from firstForestBoss is dereferenced. Every
    // caller here runs after checkOrb has seen one.
    const Entity body = *firstForestBoss(registry);
    const Vector2 centre = registry.get<RigidBody>(body).position();
    const double elapsed = context.time - registry.get<ForestBoss>(body).createdAt;
    // Seconds into the lap, counted from the boss's createdAt. Elapsed 25 gives 5, a quarter lap;
    // an elapsed of -5 becomes 15.
    double phase = std::fmod(elapsed, orbitPeriod);
    if (elapsed < 0.0) {
        phase = std::fmod(phase + orbitPeriod, orbitPeriod);
    }
    // Example: slot 0 at a quarter lap sits at 2.094 + 1.571, about 3.665 rad, around the boss
    // centre.
    const auto angle = static_cast<float>(static_cast<double>(baseAngles[slotOf(context)]) +
                                          phase / orbitPeriod * 2.0 * 3.141592653589793);
    return {centre.x + orbitRadius * std::cos(angle), centre.y + orbitRadius * std::sin(angle)};
}

bool ForestBoss::checkOrb(const StateMachineContext& context) {
    // An orb stays alive only while it is neither dead nor dying and the boss exists. Losing the
    // boss sends each orb to the dead state on its next step.
    if (!isDeadOrDying(context) && firstForestBoss(*context.registry)) {
        onHit(context, orbHit);
        return true;
    }
    StateMachine::transition(context, "default", {enterDead, orbDead, nullptr});
    return false;
}

void ForestBoss::orbInitial(const StateMachineContext& context) {
    // The orbit state keeps no timer of its own, so an unbounded one stands until an attack state
    // sets a finite end.
    StateMachine::setTimer(context, unbounded);
    toOrbOrbit(context);
}

void ForestBoss::toOrbOrbit(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {nullptr, orbOrbit, nullptr});
}

void ForestBoss::orbOrbit(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    placeOrb(context, orbPosition(context));
    ForestBoss& record = boss(context);
    // During an attack only the chosen slot leaves the orbit. The others keep circling and do not
    // choose again.
    if (record.orbAttackActive) {
        if (record.attackingOrb == slotOf(context)) {
            startApproach(context);
        }
        return;
    }
    // No attack starts before nextOrbAttackAt, which endAttack pushes ahead after each attack.
    if (context.time >= record.nextOrbAttackAt && chooseAttacker(context)) {
        startApproach(context);
    }
}

void ForestBoss::orbApproach(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    const ForestBoss& record = boss(context);
    // Glides from where the orb was when chosen to its attack point over the approach time.
    placeOrb(context, lerp(context, record.orbAttackStart, record.orbAttackPoints[slotOf(context)]));
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, "default", {enterAim, orbAim, nullptr});
    }
}

void ForestBoss::orbAim(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, "default", {enterDash, orbDash, nullptr});
    }
}

void ForestBoss::orbDash(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    const ForestBoss& record = boss(context);
    // Moves in a straight line from the attack point to the dash target over the time enterDash
    // computed.
    placeOrb(context, lerp(context, record.orbAttackPoints[slotOf(context)], record.orbDashTarget));
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, "default", {enterLinger, orbLinger, nullptr});
    }
}

void ForestBoss::orbLinger(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        // Return is the only attack state with an exit, so the attack ends once the orb leaves it.
        StateMachine::transition(context, "default", {enterReturn, orbReturn, exitOrbReturn});
    }
}

void ForestBoss::orbReturn(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    // The end point is the moving orbit place, so the glide lands where the orb is due now, not
    // where it left.
    placeOrb(context, lerp(context, boss(context).orbDashTarget, orbPosition(context)));
    if (StateMachine::timerDone(context)) {
        toOrbOrbit(context);
    }
}

// endAttack writes the boss record, so it is skipped once the boss is gone.
void ForestBoss::exitOrbReturn(const StateMachineContext& context) {
    if (firstForestBoss(*context.registry)) {
        endAttack(context);
    }
}

void ForestBoss::orbDead(const StateMachineContext& context) {
    // Waits until something outside these states clears the orb's death. Until then it stays grey
    // where it fell.
    if (!isDeadOrDying(context)) {
        StateMachine::transition(context, "default", {enterRevive, orbRevive, exitOrbRevive});
    }
}

void ForestBoss::orbRevive(const StateMachineContext& context) {
    if (!checkOrb(context)) {
        return;
    }
    placeOrb(context, lerp(context, context.get<OrbState>().returnStart, orbPosition(context)));
    if (StateMachine::timerDone(context)) {
        toOrbOrbit(context);
    }
}

// Undoes what enterDead set: touch damage on, invincibility removed, orange tint back.
void ForestBoss::exitOrbRevive(const StateMachineContext& context) {
    context.get<DamageOnTouch>().active = true;
    context.registry->remove<Invincible>(context.entity);
    context.get<Tint>().color = orbOrange;
}

} // namespace zvz
