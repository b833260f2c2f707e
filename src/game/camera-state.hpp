// The camera's fields of the Game record: where it looks, the settings it
// derived last, and the state of its glide between settings and of its chase.
#pragma once

#include "scene/camera-settings.hpp"

#include <raylib.h>

namespace zvz {

struct CameraState {
    double blendEnd = 0.0; // frame-clock seconds when the current glide ends
    Vector2 blendFrom{};   // the target when the settings last changed
    bool blendFromValid = false;
    Vector2 target{}; // world pixels
    CameraSettings currentSettings{};
    bool settingsValid = false;
    float followRamp = 0.0f; // 0 at rest, grows towards 1 while chasing
    bool blendY = false;
    bool blendX = false;
    bool blendAxesSet = false; // blendX and blendY have been computed once
    // The world y the view settles on after a landing; moved by the physics
    // step when the player lands outside the band around it.
    float anchorY = 0.0f;
};

} // namespace zvz
