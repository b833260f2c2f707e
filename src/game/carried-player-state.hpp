// The player's state taken across a scene change: its records, its health,
// and the pose (animation and facing) of the player and of its arm, shield,
// weapon and lens layers. Written just before the old scene is unloaded,
// put onto the new scene's player right after it is spawned.
#pragma once

#include "actor/health.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "player/player-component.hpp"

#include <array>

namespace zvz {

struct Game;

struct CarriedLayer {
    AnimationComponent animation;
    HorizontalDirection facing;
};

struct CarriedPlayerState {
    PlayerComponent player;
    HealthComponent health;
    AnimationComponent playerAnimation;
    HorizontalDirection playerFacing;
    std::array<CarriedLayer, 4> layers; // arm, shield, weapon, lens
};

// Copies the state of the game's player and layer entities. Each of them
// must be alive and hold every carried component.
CarriedPlayerState carryPlayer(Game& game);

// Overwrites the carried components of the game's player and layer entities.
void restoreCarriedPlayer(Game& game, const CarriedPlayerState& carried);

} // namespace zvz
