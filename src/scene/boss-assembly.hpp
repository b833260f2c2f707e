// The two bosses are assembled here from their scene entities rather than by
// a materialiser of their own: the forest boss from its body, two
// controllers, a mover controller and three orbs placed around it; the mini
// boss from one body. Neither appears again once the player has beaten it.
#pragma once

#include "entity-world/registry.hpp"
#include "scene/scene-file.hpp"
#include "state-machine/state-machine-context.hpp"

#include <array>
#include <raylib.h>
#include <string_view>

namespace zvz {

// The point entities whose positions the orbs attack from, by orb.
inline constexpr std::array<std::string_view, 3> orbPointKeys{"Orb Attack", "Orb Attack 2", "Orb Attack 3"};

// Where each orb starts relative to the boss: 42 pixels away at 120, 240
// and 360 degrees.
inline constexpr std::array<Vector2, 3> orbOffsets{
    Vector2{-21.000002f, 36.373066f}, Vector2{-20.999996f, -36.37307f}, Vector2{42.0f, 0.0000073435f}};

// Nothing while the player's progression says the forest boss is beaten. A
// scene without one of the three orb points ends the program with status 1
// after "Could not find point \"<key>\"".
void assembleForestBoss(Registry& registry, const SceneEntity& sceneEntity, double now);

// Nothing while the player has the fire ball, the mini boss's reward. A
// scene without one of the boss's nine arena points ends the program with
// status 1 after "Could not find point \"<key>\"".
void assembleMiniBoss(Registry& registry, const SceneEntity& sceneEntity, double now);

// An orb of the forest boss: the context's entity at `position`, from the
// orb template, with its slot, its first state and its orange tint; it
// floats without gravity, friction or air drag.
void spawnForestBossOrb(const StateMachineContext& context, Vector2 position, uint32_t drawLayer,
                        uint32_t index);

// "Could not find point \"<key>\""
void logPointNotFound(std::string_view key);

} // namespace zvz
