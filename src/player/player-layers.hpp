// The player's layer entities follow its body and share its poses: arm,
// shield and weapon draw the pieces of a layered animation over the body;
// the lens sits a little ahead of it.
#pragma once

#include "assets/animation-playback.hpp"
#include "state-machine/state-machine-context.hpp"

namespace zvz::Player {

// Arm, shield and weapon take the body's position, the lens the position 4
// pixels ahead; all four take the player's facing.
void placeLayers(const StateMachineContext& context);
// Arm, shield and weapon only; the focus shows and hides the lens.
void hideLayers(const StateMachineContext& context);
void showLayers(const StateMachineContext& context);
void showLayer(Registry& registry, Entity layer);
// Gives arm, shield and weapon a copy of the player's animation set, then
// plays `pose` on the body and the three layers at the context's time.
void playLayered(const StateMachineContext& context, LayeredPose pose);
// Gives arm, shield and weapon a copy of the player's animation set.
void shareAnimationSet(const StateMachineContext& context);

} // namespace zvz::Player
