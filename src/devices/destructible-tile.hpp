// The destructible tile: a solid 16 x 16 tile of one hit point that the
// player's sword breaks. Breaking switches on every target; one step later
// the tile loses its body, groups, health and death markers and is hidden.
// The entity stays until the scene goes. Its state is saved, so a broken
// tile stays broken.
#pragma once

#include "devices/device-states.hpp"
#include "entity-world/hit-filter.hpp"
#include "entity-world/uuid.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace zvz {

struct DestructibleTile {
    // The attacks' hit filter knows the tile by this name.
    static constexpr std::string_view typeName = destructibleTileTypeName;

    std::string animation;       // the tile's look in its animation set
    std::vector<Uuid> activates; // the targets' entity ids, in scene-file order
    DestructibleTileState state = DestructibleTileState::idle;

    // A save keeps the tile once it is broken.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(DestructibleTileState kept) const { return kept == DestructibleTileState::destroyed; }

    // Gives the context's device the tile record, one hit point of health
    // and "init" as its first update.
    static void start(const StateMachineContext& context, std::string animation, std::vector<Uuid> activates);

    static void init(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    // The step after breaking: the tile is still solid through this step's physics.
    static void brokenState(const StateMachineContext& context);
    static void enterDestroyed(const StateMachineContext& context);
    // Body and groups, then health, death and death settings go; the tile is hidden.
    static void removeBody(const StateMachineContext& context);
};

} // namespace zvz
