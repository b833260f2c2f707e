// The component of a camera-settings entity: an area of the level with the
// sides the camera's view may not pass, a priority for overlapping areas, a
// zoom factor and whether signals have enabled it. The camera keeps records
// of the same shape that it derives from these (the bounds of its target).
#pragma once

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct CameraSettings {
    static constexpr std::string_view typeName = "camera-settings.CameraSettings";

    // In the component the area's top-left and bottom-right corners; in a
    // record the camera derives, the smallest and largest camera target.
    Vector2 min{};
    Vector2 max{};
    bool set = true;
    uint64_t priority = 0;   // the highest wins where areas overlap
    float zoomFactor = 1.0f; // the camera's zoom is 6 x this
    bool lockedRight = false;
    bool lockedTop = false;
    bool lockedLeft = false;
    bool lockedBottom = false;
    bool active = false; // enabled; switched by device signals
};

} // namespace zvz
