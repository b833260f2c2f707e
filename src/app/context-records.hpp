// The context records the program entry registers right after building the
// Game record, in their fixed order.
#pragma once

#include "game/game.hpp"
#include "view/screen.hpp"

namespace zvz {

// Registers, in order: Allocator, Game, Io, RandomSource, Project (empty),
// EntityTypeRegistry (empty), Screen, Camera2D, the dialogue and quest states,
// InputState, FrameAllocator, DeferredActions, FrameCounter, FrameTime.
void registerContextRecords(Game& game);

} // namespace zvz
