// The few operations on raylib's `Vector2` that the physics needs.
#pragma once

#include <cmath>
#include <raylib.h>

namespace zvz {

inline float dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// The unit vector along `v`; (0, 0) stays (0, 0).
inline Vector2 normalize(Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        return {v.x * inverse, v.y * inverse};
    }
    return v;
}

} // namespace zvz
