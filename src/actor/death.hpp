// The ends of entities. `destroyEntity` takes an entity out of the world at
// once. Gameplay takes the dying road instead: giving an entity a
// DeathComponent marks it as dying and runs the death hook (death animation,
// death sound, the body stops); each world step then turns the loot of dying
// entities into spawn requests (death-drop.hpp) and destroys those whose time
// has come (`removeDeadEntities`).
#pragma once

#include "state-machine/dying.hpp"
#include "state-machine/state-machine-context.hpp"

#include <optional>
#include <string_view>

namespace zvz {

// How an entity dies; optional. The names refer to constant text. The
// defaults die as an entity without settings does.
struct DeathSettingsComponent {
    static constexpr std::string_view typeName = "death.DeathSettingsComponent";

    std::optional<std::string_view> animation; // in the entity's animation set
    std::optional<std::string_view> sound;     // asset name
    bool destroyWhenDue = true;                // false: stays dying until destroyed directly
    bool freezeBody = true;                    // the hook takes gravity and velocity away
};

// In this order: the handle must be valid (else fatal); its machines go
// without any exit function being called; its body leaves the physics world;
// its handle is released; every storage drops its component. Runs no death
// hook, makes no drop, calls no `beforeDestroy`.
void destroyEntity(Registry& registry, Entity entity);

// Whether the entity no longer counts as alive: its handle is stale, it has a
// DeathComponent, or its pending damage is at least its health (so state
// functions, which run before the damage pass, see a lethal hit coming).
bool isDeadOrDying(const StateMachineContext& context);

// The death hook, run inside every add of a DeathComponent with the game
// clock at that moment: plays the death animation (frame 0, not looping) and
// sound the entity's DeathSettingsComponent names, then freezes the body
// unless the settings say not to. It changes neither the DeathComponent nor
// the state machines: a dying entity's states keep running.
void onDeathStarted(const double& gameClock, Registry& registry, Entity entity);

// Connects the hook to the DeathComponent storage's construction listeners,
// bound to the game clock it reads; once, at start-up.
void connectDeathHook(Registry& registry, double& gameClock);

// Once per world step, after the drops: collects every dying entity that is
// due at `now` (an `until` that is not a number never is) and whose settings,
// if any, allow its destruction, then, in collection order, calls its
// `beforeDestroy` and destroys it. An entity that a `beforeDestroy` took out
// of dying or destroyed meanwhile is skipped.
void removeDeadEntities(Registry& registry, double now);

} // namespace zvz
