// Values as the physics tests write them down: a box by its corners, the
// odd floats, and floats compared bit for bit, so that -0 and 0 differ and a
// NaN matches itself.
#pragma once

#include "physics/bounds.hpp"

#include <cstring>
#include <limits>

namespace zvz::test {

inline constexpr float inf = std::numeric_limits<float>::infinity();
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();

inline Bounds box(float minX, float minY, float maxX, float maxY) {
    return {{minX, minY}, {maxX, maxY}};
}

inline bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace zvz::test
