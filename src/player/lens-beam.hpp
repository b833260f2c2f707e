// The lens beam: what the player's focus sends out in front of it. A beam is
// an entity of its own, player-sized, that falls like any body and lives for
// one run of its "Lens Beam" animation. Lens-activated devices ask whether a
// beam touches them: each beam answers a device once, at the first asking,
// by whether its tip overlaps the device then, and remembers whom it has
// answered in `hitEntities`.
#pragma once

#include "entity-world/entity.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>
#include <vector>

namespace zvz {

class Registry;

struct LensBeam {
    static constexpr std::string_view typeName = "lens-beam.LensBeam";

    // The entities this beam has been asked about. Owned by the component, so
    // it goes with the beam however the beam ends, a scene unload included.
    std::vector<Entity> hitEntities;

    // The beam's `beforeDestroy`: gives the list's memory back.
    static void onDestroy(const StateMachineContext& context);
};

// Creates a beam 19 pixels in front of the first player, facing its way, and
// plays "LensBeam.wav". The player's sheet without "Lens Beam" ends the
// program with status 1. Nothing without a player.
void spawnLensBeam(Registry& registry, double now);

// True when some beam, newest first, is asked about `entity` for the first
// time and its 8 x 8 tip overlaps the entity's body. An entity without a
// body is never hit.
bool isHitByLensBeam(Registry& registry, Entity entity);

} // namespace zvz
