// The flat backdrop colours that make each later place of the demo
// recognisable at a glance: the lens shrine's stone, the ruins' brick, the
// deep woods' gloom and pines, the cave's rock. The play tests tell where
// the player is by these same colours on the screen.
#pragma once

#include <cstdint>

namespace zvz::demo::zone {

constexpr uint32_t shrineStone = 0x9aa6c0;
constexpr uint32_t ruinBrick = 0x7a3a30;
constexpr uint32_t woodsGloom = 0x15302a;
constexpr uint32_t pineGreen = 0x1e4a3c;
constexpr uint32_t caveRock = 0x32344a;

} // namespace zvz::demo::zone
