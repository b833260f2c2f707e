/*
 * Assembles the forest boss and the mini boss from their scene entities. Each is skipped when the
 * player's record shows it beaten, checks every level point it needs before creating any entity,
 * then spawns its body through `spawnMonster` with a template and gives its state machines their
 * first states. The forest boss also gets a minion controller, a projectile controller, a mover
 * controller and one orb per orb slot. The orbs' entities go into the body's `ForestBoss` record,
 * and each orb is spawned through `spawnForestBossOrb`.
 */
#include "scene/boss-assembly.hpp"

#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/mini-boss.hpp"
#include "physics/markers.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/spawn-templates.hpp"
#include "state-machine/state-machine.hpp"

#include <optional>

namespace zvz {
namespace {

// The status the program ends with when a level lacks a point a boss needs.
constexpr int statusPointNotFound = 1;
// The first orb attack comes this long after the boss is set up.
constexpr double firstOrbAttackDelay = 9.0;

// The forest boss body's only group.
constexpr std::array<std::string_view, 1> bossGroups{"bosses"};
// An orb is drawn as a rectangle of this colour while it can hurt.
constexpr Color orbOrange{255, 161, 0, 255};

// Null when no player entity is found, and then both assemble functions treat the boss as not
// beaten.
const PlayerComponent* playerRecord(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    return player ? &registry.get<PlayerComponent>(*player) : nullptr;
}

// A static body that is not hittable and does no touch damage: six hit points, a 116-pixel square
// hitbox around its centre, no death drop, and an entity that is destroyed once its death is due.
MonsterTemplate forestBossTemplate(Registry& registry, const SceneEntity& sceneEntity) {
    return MonsterTemplate{
        .deathDrop = std::nullopt,
        .sprite =
            SpriteSource{.sceneEntity = &sceneEntity,
                         .animationSet = registry.context<Animations>().of(AnimationSheet::forestBoss).set,
                         .initialAnimation = "idle"},
        .deathSettings =
            DeathSettingsComponent{
                .animation = "idle", .sound = "klet-death.wav", .destroyWhenDue = true, .freezeBody = true},
        .groups = bossGroups,
        .hitbox = Hitbox{{-58, -58}, {58, 58}},
        .hitPoints = 6,
        .drawLayer = static_cast<int32_t>(charactersDrawLayer(registry)),
        .damageOnTouch = false,
        .facing = true,
        .isStatic = true,
        .collides = true,
        .hittable = false,
    };
}

// One hit point, the default death drop and death settings, the common monster groups and no
// hitbox of its own; the sprite comes from the scene entity, with no animation set named.
MonsterTemplate miniBossTemplate(Registry& registry, const SceneEntity& sceneEntity) {
    return MonsterTemplate{
        .deathDrop = defaultDeathDrop(),
        .sprite = SpriteSource{.sceneEntity = &sceneEntity,
                               .animationSet = std::nullopt,
                               .initialAnimation = std::nullopt},
        .deathSettings = defaultMonsterDeathSettings(),
        .groups = monsterGroups,
        .hitbox = std::nullopt,
        .hitPoints = 1,
        .drawLayer = static_cast<int32_t>(charactersDrawLayer(registry)),
        .damageOnTouch = true,
        .facing = true,
        .isStatic = false,
        .collides = true,
        .hittable = true,
    };
}

} // namespace

void assembleForestBoss(Registry& registry, const SceneEntity& sceneEntity, double now) {
    if (const PlayerComponent* player = playerRecord(registry);
        player && player->progression.defeatedForestBoss) {
        return;
    }
    // Every point is looked up before anything is made, so a broken level
    // ends the program with nothing half assembled.
    std::array<Vector2, forestBossOrbCount> points{};
    for (size_t i = 0; i < forestBossOrbCount; ++i) {
        const std::optional<Vector2> point = Scene::findPoint(registry, orbPointKeys[i]);
        if (!point) {
            logPointNotFound(orbPointKeys[i]);
            // The program ends here, so the dereference below only ever sees a found point.
            exitWithoutTeardown(statusPointNotFound);
        }
        points[i] = *point;
    }

    // All three entities exist before any state is set, so the `ForestBoss` record can name both
    // controllers.
    const Entity body = registry.create();
    const Entity minionController = registry.create();
    const Entity projectileController = registry.create();
    // The body's context serves the spawn, the body's first state and the mover controller.
    const StateMachineContext bodyContext{&registry, now, body};
    spawnMonster(bodyContext, sceneEntity.position, forestBossTemplate(registry, sceneEntity));
    setDefaultState(bodyContext, ForestBoss::waitForArena);
    setDefaultState({&registry, now, minionController}, ForestBoss::minionControllerInitial);
    setDefaultState({&registry, now, projectileController}, ForestBoss::projectileControllerInitial);
    ForestBoss::spawnMoverController(bodyContext);

    ForestBoss boss;
    boss.createdAt = now;
    boss.orbAttackPoints = points;
    // Both first timers fall 9 seconds after setup: set up at 100, the first orb attack and the
    // first minion consumption are both due at 109.
    boss.nextOrbAttackAt = now + firstOrbAttackDelay;
    boss.nextMinionConsumeAt = now + firstOrbAttackDelay;
    boss.minionController = minionController;
    boss.projectileController = projectileController;
    registry.add(body, boss);
    // One draw layer is read for all the orbs.
    const uint32_t drawLayer = charactersDrawLayer(registry);
    for (uint32_t i = 0; i < forestBossOrbCount; ++i) {
        const Entity orb = registry.create();
        // Into this boss's own record: a scene with a second boss must not
        // hand its orbs to the first.
        registry.get<ForestBoss>(body).orbs[i] = orb;
        // Orb i sits at the body's position plus its offset: a body at (200, 100) puts orb 2 at
        // about (242, 100).
        const Vector2 position{sceneEntity.position.x + orbOffsets[i].x,
                               sceneEntity.position.y + orbOffsets[i].y};
        // The slot index goes into the orb's `OrbState`.
        spawnForestBossOrb({&registry, now, orb}, position, drawLayer, i);
    }
}

// Skipped once the player holds the fire ball.
void assembleMiniBoss(Registry& registry, const SceneEntity& sceneEntity, double now) {
    if (const PlayerComponent* player = playerRecord(registry); player && player->upgrades.hasFireBall) {
        return;
    }
    // The boss moves between these points all fight long: a scene without
    // one of them is refused as it is entered, not in the middle of a phase.
    for (const std::string_view key : miniBossPointKeys) {
        // Only the points' presence is checked; the positions found are not kept.
        if (!Scene::findPoint(registry, key)) {
            logPointNotFound(key);
            exitWithoutTeardown(statusPointNotFound);
        }
    }
    const Entity body = registry.create();
    const StateMachineContext context{&registry, now, body};
    spawnMonster(context, sceneEntity.position, miniBossTemplate(registry, sceneEntity));
    // Added after the spawn and before the first state is set.
    registry.add(body, MiniBoss{});
    setDefaultState(context, MiniBoss::initialState);
}

void spawnForestBossOrb(const StateMachineContext& context, Vector2 position, uint32_t drawLayer,
                        uint32_t index) {
    // No sprite, so the orb shows as its tint. It has a 32-pixel square hitbox, one hit point and
    // no groups. Its death freezes its body but does not destroy the entity.
    spawnMonster(context, position,
                 MonsterTemplate{
                     .deathDrop = std::nullopt,
                     .sprite = std::nullopt,
                     .deathSettings = DeathSettingsComponent{.animation = std::nullopt,
                                                             .sound = "klet-death.wav",
                                                             .destroyWhenDue = false,
                                                             .freezeBody = true},
                     .groups = {},
                     .hitbox = Hitbox{{-16, -16}, {16, 16}},
                     .hitPoints = 1,
                     .drawLayer = static_cast<int32_t>(drawLayer),
                     .damageOnTouch = true,
                     .facing = true,
                     .isStatic = false,
                     .collides = true,
                     .hittable = true,
                 });
    Registry& registry = *context.registry;
    setDefaultState(context, ForestBoss::orbInitial);
    // The return start begins empty.
    registry.add(context.entity, OrbState{.index = index, .returnStart = {}});
    registry.add(context.entity, Tint{orbOrange});
    // These three markers keep the orb floating where its states move it.
    registry.add(context.entity, NoGravity{});
    registry.add(context.entity, NoFriction{});
    registry.add(context.entity, NoAirDrag{});
}

void logPointNotFound(std::string_view key) {
    logError("Could not find point \"{}\"", key);
}

} // namespace zvz
