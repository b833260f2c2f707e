// The forest boss: a static body in its arena, three orbs circling it, two
// controller entities for minions and projectiles and a third that bobs a
// level device. There is at most one per scene; the boss record lives on
// the body and names every other part of the fight by handle.
#pragma once

#include "entity-world/entity.hpp"
#include "state-machine/state-machine-context.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

inline constexpr size_t forestBossOrbCount = 3;

struct ForestBoss {
    static constexpr std::string_view typeName = "forest-boss.ForestBoss";

    double createdAt = 0.0; // the orbit phase of the orbs counts from it
    std::array<Vector2, forestBossOrbCount> orbAttackPoints{};
    uint64_t attackingOrb = 0;
    bool orbAttackActive = false;
    double nextOrbAttackAt = 0.0;
    Vector2 orbAttackStart{};
    Vector2 orbDashTarget{};
    std::array<Entity, forestBossOrbCount> orbs{};
    Vector2 movedEntityBase{};
    Vector2 projectileOffset{};
    double nextMinionConsumeAt = 0.0;
    std::optional<Entity> boulder;
    Entity minionController;
    Entity projectileController;
    uint32_t healthAtStun = 0;
    bool shortRegeneration = false;
    bool boulderHit = false;
    bool lowHealthPhase = false;

    // The first states of the body and of its two controllers. The fight
    // itself is not here yet: the body waits in its arena and the
    // controllers stay idle.
    static void waitForArena(const StateMachineContext& context);
    static void minionControllerInitial(const StateMachineContext& context);
    static void projectileControllerInitial(const StateMachineContext& context);

    // Creates the entity that keeps a level device bobbing during the fight.
    static Entity spawnMoverController(const StateMachineContext& context);
};

// An orb of the forest boss: the context's entity becomes orb `index`
// (0 to 2) at `position`, a 32 x 32 dynamic body of one hit point without
// sprite, groups or drop.
struct ForestBossOrb {
    static constexpr std::string_view typeName = "forest-boss-orb.ForestBossOrb";

    uint32_t index = 0;
};

} // namespace zvz
