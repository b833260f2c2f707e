// The run's memory arenas as context records, for data whose lifetime is
// truly the game's or one frame's. Anything allocated and freed again during
// play belongs on the ordinary heap instead, so memory does not grow from
// step to step.
#pragma once

#include <memory_resource>
#include <string_view>

namespace zvz {

// The game arena: released as a whole at shutdown, never before.
struct Allocator {
    static constexpr std::string_view typeName = "mem.Allocator";

    std::pmr::memory_resource* resource = nullptr;
};

// The per-frame arena: emptied at the start of every frame.
struct FrameAllocator {
    static constexpr std::string_view typeName = "frame-allocator.FrameAllocator";

    std::pmr::memory_resource* resource = nullptr;
};

} // namespace zvz
