// The frame the world step runs in, as the window library reported it: when
// the frame began and how long the previous frame took, unclamped. The frame
// loop writes it at the start of every frame; the few readers that follow
// the real frame rate rather than the fixed step (the player's walking push)
// read it.
#pragma once

#include <string_view>

namespace zvz {

struct FrameTime {
    static constexpr std::string_view typeName = "frame-time.FrameTime";

    double start = 0.0;    // the window library's clock at the start of the frame
    float duration = 0.0f; // the previous frame's length in seconds
};

} // namespace zvz
