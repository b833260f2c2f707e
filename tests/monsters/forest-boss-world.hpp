// The forest boss's fixture arena (support/forest-boss-arena.hpp) in the
// game's own world step, headless: the scene read from its file and every
// entity of it materialised as scene entry does, the real player spawned at
// the entrance, the devices of the arena acting, sounds recorded, and a
// random source the test scripts.
#pragma once

#include "actor/debug-draw-queue.hpp"
#include "actor/health.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/forest-boss-hooks.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/monster-world.hpp"
#include "player/player.hpp"
#include "scene/scene-file.hpp"
#include "support/forest-boss-arena.hpp"
#include "support/temporary-directory.hpp"

#include <cstdlib>
#include <string_view>

namespace zvz::test {

struct ForestBossWorld : MonsterWorld {
    ForestBossWorld() : MonsterWorld(arena::levelSize, arena::floorTop) {
        registerForestBossHooks(registry);
        registry.setContext(DebugDrawQueue{});
        Animations& animations = registry.context<Animations>();
        for (const AnimationSheet sheet :
             {AnimationSheet::forestBoss, AnimationSheet::doorVertical, AnimationSheet::toggle,
              AnimationSheet::extendingBlockZ, AnimationSheet::fogOfWar, AnimationSheet::chest,
              AnimationSheet::mover}) {
            animations.sets[static_cast<size_t>(sheet)] = sheetAnimations(sheet, {});
        }
        // The real player, whose hurt and idle states the boss forces.
        destroyEntity(registry, game.player);
        registry.removeContext<GroundFlagsAccess>();
        registry.removeContext<PlayerHooks>();
        registerPlayerHooks(registry);
        game.player = spawnPlayer(registry, arena::startAt, {0, 0}, 2).player;
        HealthComponent& health = registry.get<HealthComponent>(game.player);
        health.maxHealth = 1000;
        health.health = 1000;

        const TemporaryDirectory files;
        files.write("arena.scene.json", arena::sceneJson("f0000000-0000-4000-8000-0000000000aa"));
        Result<Scene> scene = readSceneFile(files.path("arena.scene.json"));
        if (!scene) {
            std::abort();
        }
        registry.setContext(std::move(*scene));
        for (const SceneEntity& entity : registry.context<Scene>().entities) {
            materializeEntity(registry, entity, std::nullopt, now());
        }
        boss = *firstForestBoss(registry);
    }

    ForestBoss& record() { return registry.get<ForestBoss>(boss); }
    HealthComponent& health(Entity entity) { return registry.get<HealthComponent>(entity); }
    HealthComponent& bossHealth() { return health(boss); }
    Entity byId(std::string_view id) { return *findEntityByUuid(registry, *Uuid::parse(id)); }
    Entity orb(size_t slot) { return record().orbs[slot]; }
    Vector2 centre(Entity entity) { return centreOf(registry.get<RigidBody>(entity).bounds()); }

    // Puts the player's body centre at x on the floor, at rest.
    void playerTo(float x) {
        RigidBody& body = registry.get<RigidBody>(game.player);
        *body.positionX = x;
        *body.positionY = arena::floorTop - 14.0f;
        *body.velocityX = 0;
        *body.velocityY = 0;
        body.updateBounds();
    }
    // Walks the player through the arena's mouth and steps until the fight is on.
    void enterArena() {
        playerTo(arena::activatorX);
        stepUntil([&] { return state(boss) == ForestBoss::activeState; }, 10);
        playerTo(arena::startAt.x);
    }
    // A lethal hit for the orb, taken in the next world step.
    void strike(size_t slot) { health(orb(slot)).pendingDamage = 1; }
    bool playerHurt() { return state(game.player) == Player::hurtState; }

    Entity boss{};
};

} // namespace zvz::test
