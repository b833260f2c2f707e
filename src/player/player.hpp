// The player module owns the player: its records (`PlayerComponent` with the
// progress it embeds, the data of its three state machines, its layer
// entities), its spawning at an entrance, the states of its "default" and
// "charge" machines (movement, jumps, ladders, sword swings, the charge, hurt
// and death), the pickup step and the shield's guard rectangle. It may use
// platform, entity-world, state-machine, actor, assets and physics; combat,
// devices, monsters, dialogues, quests, scene, save and the modules above
// them use it.
#pragma once

#include "player/dialogue-state.hpp"
#include "player/pickup.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "player/progress.hpp"
#include "player/spawn-player.hpp"
#include "player/to-scene.hpp"
