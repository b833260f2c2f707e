// The flat colours by which each place of the demo is told apart on the
// screen: the backdrop tiles of the forest's zones and of the arenas, as the
// window shows them.
#pragma once

#include <cstdint>

namespace zvz::demo {

constexpr uint32_t shrineStone = 0x9aa6c0;
constexpr uint32_t ruinBrick = 0x7a3a30;
constexpr uint32_t woodsGloom = 0x15302a;
constexpr uint32_t pineGreen = 0x1e4a3c;
constexpr uint32_t caveRock = 0x32344a;

} // namespace zvz::demo
