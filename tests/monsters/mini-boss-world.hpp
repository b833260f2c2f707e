// The mini boss's arena for its tests: the monster world over a level 2000
// pixels wide, a scene with the nine arena points, the hidden fire stone,
// the boss standing on the floor at x 100 (asleep, facing right) and a
// stand-in player of 20 health far to its left. Forced hurts are recorded;
// the player's shield covers nothing until a test raises it.
#pragma once

#include "actor/health.hpp"
#include "actor/service-hooks.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/monster-world.hpp"
#include "scene/scene-file.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zvz::test {

struct ForcedHurt {
    double at = 0.0;
    double duration = 0.0;
};

struct ForcedHurts {
    static constexpr std::string_view typeName = "test.ForcedHurts";
    std::vector<ForcedHurt> calls;
};

struct MiniBossWorld : MonsterWorld {
    // The left wall's points rise from the floor; the centre column's three
    // stand at three heights over x 0; the traps stand on the floor.
    static constexpr Vector2 topLeft{-296, -120};
    static constexpr Vector2 topLeft2{-296, -80};
    static constexpr Vector2 bottomLeft2{-296, -20};
    static constexpr Vector2 bottomLeft{-296, standingY};
    static constexpr Vector2 topCentre{0, -120};
    static constexpr Vector2 centre{0, -60};
    static constexpr Vector2 bottomCentre{0, standingY};
    static constexpr Vector2 leftTrap{-100, standingY};
    static constexpr Vector2 rightTrap{100, standingY};
    static constexpr float bossX = 100.0f;
    static constexpr uint32_t playerHealth = 20;

    inline static const Uuid stoneId = *Uuid::parse("99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78");

    MiniBossWorld() : MonsterWorld({2000, 320}) {
        Scene scene;
        const std::pair<std::string_view, Vector2> points[] = {
            {"top_left", topLeft},       {"top_left_2", topLeft2},         {"bottom_left_2", bottomLeft2},
            {"bottom_left", bottomLeft}, {"top_center", topCentre},        {"center", centre},
            {"bottom_center", bottomCentre}, {"trap_flame_left", leftTrap}, {"trap_flame_right", rightTrap}};
        for (const auto& [key, position] : points) {
            SceneEntity point;
            point.id.bytes[0] = ++pointIds;
            point.type = {EntityType::point, EntityPoint{std::string(key)}};
            point.position = position;
            scene.entities.push_back(std::move(point));
        }
        registry.setContext(std::move(scene));
        registry.add(game.player, HealthComponent{.health = playerHealth, .maxHealth = playerHealth});
        registry.setContext(ForcedHurts{});
        registry.context<PlayerHooks>().forceHurt = [](Registry& owner, double at, double duration) {
            owner.context<ForcedHurts>().calls.push_back({at, duration});
        };
        materializeEntity(registry, SceneEntity{stoneId, {EntityType::fireStone, {}}, {400, standingY}, {16, 16}},
                          false, now());
        stone = *findEntityByUuid(registry, stoneId);
        Uuid bossId;
        bossId.bytes[15] = 0xb0;
        materializeEntity(registry, SceneEntity{bossId, {EntityType::miniBoss, {}}, {bossX, standingY}, {16, 16}},
                          false, now());
        boss = *findEntityByUuid(registry, bossId);
    }

    MiniBoss& record() { return registry.get<MiniBoss>(boss); }
    Vector2 bossPosition() { return positionOf(boss); }
    uint32_t playerHealthLeft() { return registry.get<HealthComponent>(game.player).health; }
    std::vector<ForcedHurt>& forcedHurts() { return registry.context<ForcedHurts>().calls; }

    // The player's shield covers everything from now on.
    void raiseShield() {
        registry.context<PlayerHooks>().guardRect = [](Registry&, Entity) {
            return GuardRect{{-1e9f, -1e9f}, {1e9f, 1e9f}};
        };
    }

    // Woken by the player 60 pixels ahead of it, on into its first walk;
    // the player then stands at `playerAfter`.
    bool wake(Vector2 playerAfter = {-800, standingY}) {
        placePlayer({bossX + 60, standingY});
        const bool walking = holdsWithin([&] { return state(boss) == MiniBoss::walkState; }, 10);
        placePlayer(playerAfter);
        return walking;
    }

    // Starts the phase of `kind` now, at its first place in the cycle.
    void begin(MiniBossAttack kind) {
        record().phaseIndex = static_cast<uint64_t>(std::ranges::find(miniBossPhases, kind) - miniBossPhases.begin());
        MiniBoss::chooseAttack(at(boss), kind);
    }

    Entity boss{};
    Entity stone{};
    uint8_t pointIds = 0;
};

} // namespace zvz::test
