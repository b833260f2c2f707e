// The fireball the player casts once it holds the fire stone: a small red
// square flying straight ahead, untouched by gravity and drag, touching
// nothing by contact. The fireball step of the world step finds what it
// touches by query, sets flammable things alight and ends it.
#pragma once

#include "entity-world/entity.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

class Registry;

struct Fireball {
    static constexpr std::string_view typeName = "fireball.Fireball";
};

// A fireball centred on `at`, flying right or left at 100 pixels a second.
Entity spawnFireball(Registry& registry, Vector2 at, bool facingRight);

} // namespace zvz
