// A scene file as the game enters it, and then played: the fuzzed file is
// read into a small floored fixture project, entered at its "start" the way
// a scene entry does it (the level, the player, the scene's entities), and
// the game's own world step runs a few hundred times with a scripted player
// who walks, jumps, attacks and presses interact, while every device of the
// scene is signalled now and then. No window and no audio device: textures
// and sounds are read from the files but not uploaded or played.
#pragma once

#include <cstdint>
#include <span>

namespace zvz::fuzz {

void scenePlay(std::span<const uint8_t> bytes);

} // namespace zvz::fuzz
