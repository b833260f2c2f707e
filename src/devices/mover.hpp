// The mover, the platform a steering wheel is made to steer: it rests on the
// ground, with two thin side walls that carry along whatever stands on it.
// It is not saved.
#pragma once

#include <string_view>

namespace zvz {

// Marks a mover, the platform body whose side walls follow it by Offset.
struct Mover {
    static constexpr std::string_view typeName = "devices.mover.Mover";
};

// How far inside each edge of the mover its side walls are centred, and
// their width.
inline constexpr float moverWallInset = 2.0f;
inline constexpr float moverWallWidth = 4.0f;

} // namespace zvz
