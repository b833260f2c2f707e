// The explosive wall: a one-use obstacle that the lens beam sets off. It
// plays its "activate" animation, throws twelve "explosion" effects at its
// sixth frame and, when the animation ends, switches on every target and
// vanishes: no body, no groups, hidden. The entity itself stays until the
// scene goes. Its state is saved, so a destroyed wall stays destroyed.
#pragma once

#include "devices/device-states.hpp"
#include "entity-world/uuid.hpp"
#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

struct ExplosiveWallDevice {
    static constexpr std::string_view typeName = "devices.explosive-wall.ExplosiveWallDevice";

    bool isFlipped = false;      // faces the other way: the explosion offsets mirror
    std::vector<Uuid> activates; // the targets' entity ids, in scene-file order
    ExplosiveWallState state = ExplosiveWallState::idle;
    bool hasExploded = false; // the explosion effects were requested

    // A save keeps the wall once it has gone off.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(ExplosiveWallState kept) const { return kept == ExplosiveWallState::destroyed; }

    // Gives the context's device the wall record and "init" as its first update.
    static void start(const StateMachineContext& context, bool isFlipped, std::vector<Uuid> activates);

    static void init(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    static void explodeState(const StateMachineContext& context);
    static void enterDestroyed(const StateMachineContext& context);
    // The exit of the exploding state: on to every target, in list order.
    static void signalTargets(const StateMachineContext& context);
    // A blast carried over a reload: the wall counts as destroyed, shows its
    // blast, and signals its targets when it is over at `until`.
    static void resumeBlast(const StateMachineContext& context, double until);
};

// The frame of "activate" at which the explosion effects are thrown.
inline constexpr uint64_t explosionFrame = 5;

// Where the explosion effect `index` (0 to 11) goes, relative to the wall:
// the offset table mirrored about the wall's vertical axis when flipped,
// by a rotation of pi in single precision (so y moves by a hair).
Vector2 explosionOffset(size_t index, bool isFlipped);
inline constexpr size_t explosionCount = 12;

} // namespace zvz
