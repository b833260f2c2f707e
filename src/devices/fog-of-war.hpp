// The fog of war: a black rectangle over part of a level that hides it until
// another device signals the fog; it then fades out over one second and is
// gone for good. Only signals along an "activates" list reach it: the player
// and the lens beam cannot press it. Its state is saved, so revealed fog
// stays revealed. The fog is drawn by a pass of its own, never as a sprite.
#pragma once

#include "devices/device-states.hpp"
#include "state-machine/state-machine-context.hpp"

#include <algorithm>
#include <string_view>

namespace zvz {

// How long the fade takes, in seconds.
inline constexpr double fogRevealDuration = 1.0;

struct FogOfWar {
    static constexpr std::string_view typeName = "devices.fog-of-war.FogOfWar";

    double revealEnd = 0.0; // game clock at which the fade ends; 0 when not fading
    bool isRevealing = false;
    FogOfWarState state = FogOfWarState::idle; // destroyed from the moment the fade starts

    // A save keeps the fog once its fade has started.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(FogOfWarState kept) const { return kept == FogOfWarState::destroyed; }

    // Gives the context's device a hidden fog and "init" as its first update.
    static void start(const StateMachineContext& context);

    static void init(const StateMachineContext& context);
    static void hiddenState(const StateMachineContext& context);
    static void revealingState(const StateMachineContext& context);
    static void enterDestroyed(const StateMachineContext& context);
    // The exit of the revealing state.
    static void clearReveal(const StateMachineContext& context);

    // Whether the fog is still shown: hidden, or fading.
    bool isDrawn() const { return state == FogOfWarState::idle || isRevealing; }
    // The fog's opacity at `clock`: 1 while hidden, the time left of the fade
    // while fading, limited to [0, 1].
    double alphaAt(double clock) const { return isRevealing ? std::clamp(revealEnd - clock, 0.0, 1.0) : 1.0; }
};

} // namespace zvz
