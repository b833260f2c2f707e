// How many world steps have run: devices stamp their signals with it, so a
// signal is told from one sent in an earlier step.
#pragma once

#include <cstdint>
#include <string_view>

namespace zvz {

struct FrameCounter {
    static constexpr std::string_view typeName = "frame-counter.FrameCounter";

    uint64_t value = 0;
};

} // namespace zvz
