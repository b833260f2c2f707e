// Keeps an entity's body at a fixed offset from its parent's body. The world
// step moves it right before the physics step; a parent that is gone, or has
// no body, leaves the entity where it last was.
#pragma once

#include "entity-world/entity.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct Offset {
    static constexpr std::string_view typeName = "offset.Offset";

    Vector2 offset{};
    Entity parent{};
};

} // namespace zvz
