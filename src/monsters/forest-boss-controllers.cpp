// The boss's three body-less controllers. The minion and projectile
// controllers work while their "default" machine is enabled, which the
// boss's "active" state switches on and its exit off; the mover controller
// bobs a level device for as long as the boss exists, whatever it does.
#include "actor/debug-draw-queue.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/forest-boss-arena.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace zvz {
namespace {

// Used as a timer end that no finite time reaches.
constexpr double unbounded = std::numeric_limits<double>::infinity();

// Seconds between waves. The shorter one applies in the low-health phase and is read when the
// cooldown starts, so a phase change shows from the next cooldown on.
constexpr double minionCooldown = 5.0;
constexpr double lowHealthMinionCooldown = 3.0;
// Seconds the red mark shows before a wave.
constexpr double minionWarning = 1.0;
constexpr size_t minionsPerWave = 3;
// A wave comes only while at most this many minions live.
constexpr size_t minionCap = 11;
constexpr float minionMarkSize = 16.0f;

constexpr double projectileCooldown = 2.5;
constexpr double projectileWarning = 0.5;
// Spawn offsets from the boss centre. One is picked at random per shot and kept in the boss
// record, so the warning mark and the shot use the same one.
constexpr std::array<Vector2, 3> projectileOffsets{Vector2{0, 50}, Vector2{0, 34}, Vector2{0, 18}};
constexpr Vector2 projectileSize{10, 10};
constexpr float projectileSpeed = 100.0f;

// One bob takes moverPeriod seconds: out by moverRise over the first half and back over the
// second.
constexpr double moverPeriod = 10.0;
constexpr float moverRise = 80.0f;

constexpr Color warningRed{230, 41, 55, 255};
constexpr Color warningPink{255, 109, 194, 255};

// The centre of the boss body, or none when the boss is gone.
std::optional<Vector2> bossCentre(Registry& registry) {
    const std::optional<Entity> boss = firstForestBoss(registry);
    if (!boss || !registry.has<RigidBody>(*boss)) {
        return std::nullopt;
    }
    return arena::bodyCentre(registry, *boss);
}

// False when there is no boss, so the boss record is read only once one exists.
bool inLowHealthPhase(Registry& registry) {
    return firstForestBoss(registry) && arena::record(registry).lowHealthPhase;
}

// Every transition in these controllers goes through the "default" machine with no exit step. Of
// the enter steps passed, all but enterMoverDead set the state timer.
void to(const StateMachineContext& context, StateFunction update, StateFunction enter = nullptr) {
    StateMachine::transition(context, "default", {enter, update, nullptr});
}

// Example: entering at time 12 sets the timer to 17 outside the low-health phase, and to 15 in it.
void enterMinionCooldown(const StateMachineContext& context) {
    StateMachine::setTimer(
        context, context.time + (inLowHealthPhase(*context.registry) ? lowHealthMinionCooldown : minionCooldown));
}

void enterMinionWarning(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + minionWarning);
}

void enterProjectileCooldown(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + projectileCooldown);
}

// Starts a new 10-second period. moverControllerMove turns the fraction of it that has passed into
// a height measured from the base recorded here.
void enterMoverMove(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + moverPeriod);
    Registry& registry = *context.registry;
    const std::optional<StateMachineContext> moved = ForestBoss::findMovedEntity(context);
    // The base is recorded only when the boss exists and the device has a body. Otherwise the
    // earlier base stays in the record.
    if (moved && firstForestBoss(registry) && registry.has<RigidBody>(moved->entity)) {
        arena::record(registry).movedEntityBase = arena::bodyCentre(registry, moved->entity);
    }
}

// Removes the mover controller entity itself once the boss or its device is gone.
void enterMoverDead(const StateMachineContext& context) {
    arena::killAtOnce(*context.registry, context.entity);
}

} // namespace

// ---- minions ----

void ForestBoss::minionControllerInitial(const StateMachineContext& context) {
    // Until the arena's activator has fired, the controller stays in this state. Once it has, the
    // first wave waits a full cooldown.
    if (isBossArenaActivated(*context.registry)) {
        toMinionCooldown(context);
    }
}

void ForestBoss::toMinionCooldown(const StateMachineContext& context) {
    to(context, minionControllerCooldown, enterMinionCooldown);
}

void ForestBoss::minionControllerCooldown(const StateMachineContext& context) {
    // Each working step first checks the machine. When the boss's active state has switched it
    // off, the controller parks in the disabled state and drops any timer in progress.
    if (!arena::machineEnabled(context)) {
        toMinionDisabled(context);
        return;
    }
    // The cap is checked only here, before the warning. With 11 minions living a wave still
    // starts, and its three requests come on top of them.
    if (StateMachine::timerDone(context) &&
        context.registry->storageFor<ForestBossSpawn>().set().size() <= minionCap) {
        to(context, minionControllerWarning, enterMinionWarning);
    }
}

void ForestBoss::minionControllerWarning(const StateMachineContext& context) {
    if (!arena::machineEnabled(context)) {
        toMinionDisabled(context);
        return;
    }
    // Drawn on each step of the warning so the mark shows for the whole second.
    drawMinionWarning(context);
    if (StateMachine::timerDone(context)) {
        to(context, minionControllerSpawn);
    }
}

void ForestBoss::drawMinionWarning(const StateMachineContext& context) {
    // A 16-unit filled square centred on the boss body. With the centre at (100, 200) it spans
    // (92, 192) to (108, 208).
    if (const std::optional<Vector2> centre = bossCentre(*context.registry)) {
        const float half = minionMarkSize * 0.5f;
        debugDraw(*context.registry, DebugRectangle{.min = {centre->x - half, centre->y - half},
                                                    .max = {centre->x + half, centre->y + half},
                                                    .thickness = 0.0f,
                                                    .filled = true,
                                                    .color = warningRed});
    }
}

void ForestBoss::minionControllerSpawn(const StateMachineContext& context) {
    if (!arena::machineEnabled(context)) {
        toMinionDisabled(context);
        return;
    }
    // All three requests go out in the same step, each placed at the boss centre. The random leap
    // in ForestBossSpawn::spawnState then spreads them.
    for (size_t i = 0; i < minionsPerWave; ++i) {
        requestMinion(context);
    }
    // Spawn lasts one step: it goes straight back to cooldown, which starts the next wait.
    toMinionCooldown(context);
}

void ForestBoss::requestMinion(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<Vector2> centre = bossCentre(registry);
    // A missing boss, missing scene hooks or an unset spawn-type hook drops the request without a
    // trace.
    if (!centre || !registry.hasContext<SceneHooks>() || registry.context<SceneHooks>().forestBossSpawnType == nullptr) {
        return;
    }
    // The minion is made as a spawn request entity with a fresh random id and the type the scene
    // hooks give.
    registry.createWithComponent(SpawnComponent::materialize(
        SceneEntityRequest{.id = Uuid::random(registry),
                           .type = registry.context<SceneHooks>().forestBossSpawnType(),
                           .position = *centre,
                           .scale = {0, 0}}));
}

void ForestBoss::toMinionDisabled(const StateMachineContext& context) {
    to(context, minionControllerDisabled);
}

// Leaving the disabled state always restarts with a full cooldown and never resumes the warning or
// spawn it left.
void ForestBoss::minionControllerDisabled(const StateMachineContext& context) {
    if (arena::machineEnabled(context)) {
        toMinionCooldown(context);
    }
}

// ---- projectiles ----

void ForestBoss::projectileControllerInitial(const StateMachineContext& context) {
    if (isBossArenaActivated(*context.registry)) {
        toProjectileCooldown(context);
    }
}

void ForestBoss::toProjectileCooldown(const StateMachineContext& context) {
    to(context, projectileControllerCooldown, enterProjectileCooldown);
}

void ForestBoss::projectileControllerCooldown(const StateMachineContext& context) {
    if (!arena::machineEnabled(context)) {
        toProjectileDisabled(context);
        return;
    }
    if (StateMachine::timerDone(context)) {
        // chooseProjectileOffset is the warning's enter step, so the offset is picked once per
        // shot, before the first mark is drawn.
        to(context, projectileControllerWarning, chooseProjectileOffset);
    }
}

void ForestBoss::chooseProjectileOffset(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    StateMachine::setTimer(context, context.time + projectileWarning);
    // An index into the three offsets.
    const uint64_t chosen = registry.context<RandomSource>().nextBelow(projectileOffsets.size());
    // Without a boss the record is left alone and the draw is discarded.
    if (firstForestBoss(registry)) {
        arena::record(registry).projectileOffset = projectileOffsets[chosen];
    }
}

void ForestBoss::projectileControllerWarning(const StateMachineContext& context) {
    if (!arena::machineEnabled(context)) {
        toProjectileDisabled(context);
        return;
    }
    drawProjectileWarning(context);
    if (StateMachine::timerDone(context)) {
        to(context, projectileControllerFire);
    }
}

void ForestBoss::drawProjectileWarning(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<Vector2> centre = bossCentre(registry);
    if (!centre) {
        return;
    }
    // The record is read only after bossCentre has found a boss. Example: centre (100, 200) and
    // offset (0, 34) give a 10-unit outlined square around (100, 234).
    const Vector2 offset = arena::record(registry).projectileOffset;
    const Vector2 mark{centre->x + offset.x, centre->y + offset.y};
    const float half = projectileSize.x * 0.5f;
    debugDraw(registry, DebugRectangle{.min = {mark.x - half, mark.y - half},
                                       .max = {mark.x + half, mark.y + half},
                                       .thickness = 2.0f,
                                       .filled = false,
                                       .color = warningPink});
}

void ForestBoss::projectileControllerFire(const StateMachineContext& context) {
    if (!arena::machineEnabled(context)) {
        toProjectileDisabled(context);
        return;
    }
    // Firing is pushed as a deferred action, so the shot appears after every state machine of this
    // step has run, while the controller is already back in cooldown.
    DeferredActions::push(context, fireProjectile);
    toProjectileCooldown(context);
}

void ForestBoss::fireProjectile(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<Entity> boss = firstForestBoss(registry);
    if (!boss || !registry.has<RigidBody>(*boss)) {
        return;
    }
    // The boss entity must carry HorizontalDirection. The shot flies at 100 to the right when the
    // boss faces right, else at 100 to the left.
    const bool facingRight = registry.get<HorizontalDirection>(*boss).facingRight;
    ProjectileSpec shot;
    // The position is the offset stored when the warning began, marked relative and spawned with
    // the boss as the context entity.
    shot.position = registry.get<ForestBoss>(*boss).projectileOffset;
    shot.relative = true;
    shot.size = projectileSize;
    shot.velocity = {facingRight ? projectileSpeed : -projectileSpeed, 0};
    // Touch deals one blockable point. With no gravity and destroyOnTouch, the shot flies level
    // until it touches something.
    shot.damageOnTouch = DamageOnTouch{.hurtDuration = 0.0,
                                       .callPlayerHurt = false,
                                       .callback = nullptr,
                                       .damage = 1,
                                       .active = true,
                                       .blockable = true,
                                       .hasHit = false};
    shot.hasDamageOnTouch = true;
    shot.noGravity = true;
    shot.destroyOnTouch = true;
    const Entity projectile = spawnProjectile({&registry, context.time, *boss}, shot);
    // Pink, the same colour as the warning mark.
    registry.add(projectile, Tint{warningPink});
}

void ForestBoss::toProjectileDisabled(const StateMachineContext& context) {
    to(context, projectileControllerDisabled);
}

void ForestBoss::projectileControllerDisabled(const StateMachineContext& context) {
    if (arena::machineEnabled(context)) {
        toProjectileCooldown(context);
    }
}

// ---- the mover ----

Entity ForestBoss::spawnMoverController(const StateMachineContext& context) {
    const Entity controller = context.registry->create();
    // The new entity gets only a default state here, starting at moverControllerStart.
    setDefaultState({context.registry, context.time, controller}, moverControllerStart);
    return controller;
}

void ForestBoss::moverControllerStart(const StateMachineContext& context) {
    // Runs once: the move state's enter starts the first 10-second period and records where the
    // device starts.
    StateMachine::setTimer(context, unbounded);
    to(context, moverControllerMove, enterMoverMove);
}

void ForestBoss::moverControllerMove(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const std::optional<StateMachineContext> moved = findMovedEntity(context);
    // When the boss or the device is gone, the controller enters a do-nothing state whose enter
    // removes the controller.
    if (!firstForestBoss(registry) || !moved) {
        to(context, noopState, enterMoverDead);
        return;
    }
    if (!registry.has<RigidBody>(moved->entity)) {
        // A level that gave the id to something without a body, or a tile
        // broken since: nothing to bob, said once rather than every step.
        bool& told = arena::record(registry).movedEntityWithoutBodyTold;
        if (!told) {
            logWarning("Forest boss cannot move entity {}: it has no body", arena::movedDevice);
            told = true;
        }
        return;
    }
    const StateTimer& timer = context.get<StateTimer>();
    // Fraction of the period that has passed. With start 20 and until 30, time 22.5 gives t =
    // 0.25.
    const auto t = static_cast<float>((context.time - timer.start) / (timer.until - timer.start));
    // This state never checks its timer, so t keeps growing past 1, and fmod wraps it: t = 1.3
    // gives p = 0.3, repeating the bob every 10 seconds. The branch below maps a negative t into
    // [0, 1).
    float p = std::fmod(t, 1.0f);
    if (t < 0.0f) {
        p = std::fmod(p + 1.0f, 1.0f);
    }
    // A triangle wave that goes from 0 to 1 at mid-period and back. p = 0.25 gives 0.5, so y is 40
    // below base.y; p = 0.5 gives the full 80.
    const float wave = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
    const Vector2 base = arena::record(registry).movedEntityBase;
    // Position is written directly and velocity zeroed on each step, so physics never carries the
    // device off its path.
    RigidBody& body = registry.get<RigidBody>(moved->entity);
    *body.positionX = base.x;
    *body.positionY = base.y - moverRise * wave;
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
}

// The device is looked up by its fixed id on each call, so a removed device shows as none on the
// next step.
std::optional<StateMachineContext> ForestBoss::findMovedEntity(const StateMachineContext& context) {
    const std::optional<Entity> moved = findEntityByUuid(*context.registry, arena::movedDevice);
    if (!moved) {
        return std::nullopt;
    }
    return StateMachineContext{context.registry, context.time, *moved};
}

} // namespace zvz
