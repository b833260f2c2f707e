// The forest boss: a static body in its arena, three orbs circling it, two
// controller entities for minions and projectiles and a third that bobs a
// level device. There is at most one per scene; every operation here takes
// the first ForestBoss of its storage, and the record names every other part
// of the fight by handle.
//
// The body waits for the arena's activator, fights while its orbs live,
// pushes the player back and regenerates by eating minions, can be stunned
// by the boulder chest's boulder and hit by the player's weapon, and at its
// death records `defeatedForestBoss` and opens the arena through fixed level
// devices (forest-boss-arena.cpp names them).
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

inline constexpr size_t forestBossOrbCount = 3;

struct ForestBoss {
    static constexpr std::string_view typeName = "bosses.forest-boss.ForestBoss";

    double createdAt = 0.0; // the orbit phase of the orbs counts from it
    std::array<Vector2, forestBossOrbCount> orbAttackPoints{};
    uint64_t attackingOrb = 0; // slot of the orb performing the current attack
    bool orbAttackActive = false;
    double nextOrbAttackAt = 0.0;
    Vector2 orbAttackStart{}; // body centre of the attacking orb when it was chosen
    Vector2 orbDashTarget{};
    std::array<Entity, forestBossOrbCount> orbs{};
    Vector2 movedEntityBase{}; // where the mover controller's device started
    // The mover controller has said once that its device has no body.
    bool movedEntityWithoutBodyTold = false;
    Vector2 projectileOffset{};
    double nextMinionConsumeAt = 0.0;
    std::optional<Entity> boulder; // the boulder in flight, written by the boulder chest
    Entity minionController;
    Entity projectileController;
    uint32_t healthAtStun = 0;
    bool shortRegeneration = false; // set by the first boulder hit, never cleared
    bool boulderHit = false;        // a boulder landed and the stun has not been taken yet
    bool lowHealthPhase = false;    // set once at 3 hit points or fewer while an orb lives

    // ---- the body (forest-boss-body.cpp) ----

    static void waitForArena(const StateMachineContext& context);
    static void toActive(const StateMachineContext& context);
    static void exitActive(const StateMachineContext& context);
    static void activeState(const StateMachineContext& context);
    static void consumeMinion(const StateMachineContext& context, Entity minion);
    static void consumeRandomMinionWhenDue(const StateMachineContext& context);
    static void initiateRegeneratingState(const StateMachineContext& context);
    static void exitInitiateRegenerating(const StateMachineContext& context);
    static bool isPlayerInFarBox(const StateMachineContext& context);
    static void regeneratingState(const StateMachineContext& context);
    static void exitRegenerating(const StateMachineContext& context);
    static void toExitRegToActive(const StateMachineContext& context);
    static void exitRegToActiveState(const StateMachineContext& context);
    static void exitExitRegToActive(const StateMachineContext& context);
    static void resetArenaDevices(const StateMachineContext& context);
    static void initiateStunnedState(const StateMachineContext& context);
    static void exitInitiateStunned(const StateMachineContext& context);
    static bool isPlayerInNearBox(const StateMachineContext& context);
    static void stunnedState(const StateMachineContext& context);
    static void exitStunned(const StateMachineContext& context);
    static void reviveOrbs(const StateMachineContext& context);
    // The shared step of the fighting states; false when the boss is dying,
    // and then it has just entered "dead".
    static bool fight(const StateMachineContext& context);
    static void deadState(const StateMachineContext& context);
    static void drawOrbHealthBar(Registry& registry, size_t slot);

    // ---- the controllers (forest-boss-controllers.cpp) ----

    static void minionControllerInitial(const StateMachineContext& context);
    static void toMinionCooldown(const StateMachineContext& context);
    static void minionControllerCooldown(const StateMachineContext& context);
    static void minionControllerWarning(const StateMachineContext& context);
    static void drawMinionWarning(const StateMachineContext& context);
    static void minionControllerSpawn(const StateMachineContext& context);
    static void requestMinion(const StateMachineContext& context);
    static void toMinionDisabled(const StateMachineContext& context);
    static void minionControllerDisabled(const StateMachineContext& context);

    static void projectileControllerInitial(const StateMachineContext& context);
    static void toProjectileCooldown(const StateMachineContext& context);
    static void projectileControllerCooldown(const StateMachineContext& context);
    static void chooseProjectileOffset(const StateMachineContext& context);
    static void projectileControllerWarning(const StateMachineContext& context);
    static void drawProjectileWarning(const StateMachineContext& context);
    static void projectileControllerFire(const StateMachineContext& context);
    // Deferred: runs after every state machine of the step.
    static void fireProjectile(const StateMachineContext& context);
    static void toProjectileDisabled(const StateMachineContext& context);
    static void projectileControllerDisabled(const StateMachineContext& context);

    // Creates the entity that keeps a level device bobbing during the fight.
    static Entity spawnMoverController(const StateMachineContext& context);
    static void moverControllerStart(const StateMachineContext& context);
    static void moverControllerMove(const StateMachineContext& context);
    // The context of the bobbed device, or none when no entity carries its id.
    static std::optional<StateMachineContext> findMovedEntity(const StateMachineContext& context);

    // ---- the orbs (forest-boss-orbs.cpp) ----

    // The orb's place on its orbit now.
    static Vector2 orbPosition(const StateMachineContext& context);
    // The hit reaction and death check that every living orb state runs
    // first; false when the orb has just gone dead.
    static bool checkOrb(const StateMachineContext& context);
    static void orbInitial(const StateMachineContext& context);
    static void toOrbOrbit(const StateMachineContext& context);
    static void orbOrbit(const StateMachineContext& context);
    static void orbApproach(const StateMachineContext& context);
    static void orbAim(const StateMachineContext& context);
    static void orbDash(const StateMachineContext& context);
    static void orbLinger(const StateMachineContext& context);
    static void orbReturn(const StateMachineContext& context);
    static void exitOrbReturn(const StateMachineContext& context);
    static void orbDead(const StateMachineContext& context);
    static void orbRevive(const StateMachineContext& context);
    static void exitOrbRevive(const StateMachineContext& context);
};

// One of the boss's orbs.
struct OrbState {
    static constexpr std::string_view typeName = "bosses.forest-boss.OrbState";

    uint64_t index = 0;     // slot in the boss record's `orbs` and `orbAttackPoints`
    Vector2 returnStart{};  // body position at which the orb was revived
};

// The first boss body of the storage, or none.
std::optional<Entity> firstForestBoss(Registry& registry);

// Whether the arena's enter-area activator has fired; false when no entity
// carries its id.
bool isBossArenaActivated(Registry& registry);

} // namespace zvz
