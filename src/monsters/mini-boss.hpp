// The mini boss: one body of one hit point that guards the fire stone. It
// sleeps until the player comes, then repeats walk, centre, walk, corner in
// an arena whose layout its scene gives as nine named points. In the corner
// phase it floats to the left wall and sweeps a wide band; in the centre
// phase it punishes a distant player with a blast, or raises two flame
// columns and fires a volley of stunning shots at a near one. Its death
// reveals the hidden fire stone where it fell.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <array>
#include <cstdint>
#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

enum class MiniBossAttack : uint8_t { walk = 0, corner = 1, centre = 2 };

// The cycle, by `MiniBoss::phaseIndex`.
inline constexpr std::array<MiniBossAttack, 4> miniBossPhases{MiniBossAttack::walk, MiniBossAttack::centre,
                                                               MiniBossAttack::walk, MiniBossAttack::corner};

// The arena's points, looked up by key whenever a state needs one.
inline constexpr std::array<std::string_view, 4> miniBossLeftPoints{"top_left", "top_left_2", "bottom_left_2",
                                                                    "bottom_left"};
inline constexpr std::array<std::string_view, 3> miniBossCentrePoints{"top_center", "center", "bottom_center"};
inline constexpr std::string_view miniBossMiddlePoint = "center";
inline constexpr std::string_view miniBossLeftTrap = "trap_flame_left";
inline constexpr std::string_view miniBossRightTrap = "trap_flame_right";
// All nine: a scene that hosts the boss must have every one.
inline constexpr std::array<std::string_view, 9> miniBossPointKeys{
    "top_left", "top_left_2", "bottom_left_2", "bottom_left",     "top_center",
    "center",   "bottom_center", "trap_flame_left", "trap_flame_right"};

inline constexpr Color miniBossCornerTint{255, 161, 0, 255};
inline constexpr Color miniBossCentreTint{0, 121, 241, 255};
inline constexpr Color miniBossRestTint{253, 249, 0, 255};

struct MiniBoss {
    static constexpr std::string_view typeName = "mini-boss.MiniBoss";

    double phaseEnd = 0.0; // when the walk phase ends
    uint64_t phaseIndex = 0;
    uint64_t volleySize = 10;
    uint64_t shotsFired = 0;
    double volleyInterval = 0.5; // seconds between two shots of a volley
    std::vector<Entity> spawned; // flame columns and shots not yet destroyed
    bool shotHitPlayer = false;

    // ---- start (mini-boss.cpp) ----
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);

    // ---- the cycle and the death (mini-boss.cpp) ----
    // Starts the phase of that kind.
    static void chooseAttack(const StateMachineContext& context, MiniBossAttack kind);
    // When the timer is done: on to the next phase of the table.
    static void nextPhase(const StateMachineContext& context);
    // The phase after the current one, at once: a phase that ends normally.
    static void advancePhase(const StateMachineContext& context);
    // Called first by every state after the sleep: the hit reaction while
    // alive; for a dying boss the final state, with its columns and shots
    // destroyed and the fire stone revealed. True when the boss is dying.
    static bool hurtCheck(const StateMachineContext& context);
    // Destroys every listed entity that still exists, then empties the list.
    static void clearSpawned(MiniBoss& boss, const StateMachineContext& context);
    static void trackSpawned(MiniBoss& boss, const StateMachineContext& context, Entity entity);
    static void removeTintOnExit(const StateMachineContext& context);

    // ---- walk and corner phases (mini-boss-phases.cpp) ----
    static void enterWalk(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    // Weightless from here to the end of the retreat.
    static void enterCorner(const StateMachineContext& context);
    static void cornerWindupState(const StateMachineContext& context);
    static void jumpToCorner(const StateMachineContext& context);
    static void cornerSettleState(const StateMachineContext& context);
    static void cornerSweepState(const StateMachineContext& context);
    static void sweepingState(const StateMachineContext& context);
    static void enterRetreat(const StateMachineContext& context);
    static void leaveRetreat(const StateMachineContext& context);
    // The left point nearest the player's height; ties go to the earlier key.
    static Vector2 nearestLeftPoint(Registry& registry);
    static Vector2 randomCentrePoint(Registry& registry);

    // ---- centre phase (mini-boss-centre.cpp) ----
    static void enterCentre(const StateMachineContext& context);
    static void centreState(const StateMachineContext& context);
    // The centre point farthest from the player's height; (0, 0) when all
    // three lie exactly at it.
    static Vector2 farthestCentrePoint(Registry& registry);
    static void activateFlameTraps(const StateMachineContext& context);
    static void flameWaitState(const StateMachineContext& context);
    static void moveBesideTrap(const StateMachineContext& context);
    static void toVolley(const StateMachineContext& context);
    static void volleyState(const StateMachineContext& context);

    // ---- flame columns (mini-boss-columns.cpp) ----
    static void spawnFlameColumn(const StateMachineContext& context, Vector2 point);

    // ---- volley shots (mini-boss-shots.cpp) ----
    static void fireVolleyShot(const StateMachineContext& context);
    static void fireAtPlayer(const StateMachineContext& context);
    // A shot touched the player: marks the scene's one mini boss.
    static void onShotHit(Registry& registry);
};

// The position of the arena point `key` of the current scene. The boss's
// assembly refuses a scene without all nine, so a missing one here is a
// broken contract (fatal).
Vector2 miniBossPoint(Registry& registry, std::string_view key);

// An attack on the player over the rectangle of `halfSize` either side of the
// boss's body position, from now for `length` seconds: it hits once in its
// life and the shield cannot block it (the sweep and the blast).
void miniBossAreaAttack(const StateMachineContext& context, Vector2 halfSize, double length);

// Puts the context entity's body at `position`, bounds included.
void placeMiniBoss(const StateMachineContext& context, Vector2 position);

} // namespace zvz
