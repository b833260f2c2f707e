// Protection from harm. An Invincible wipes an entity's pending damage each
// step until it expires or a state removes it; the player blinks while it has
// one. An active Intangible keeps monsters from seeing the entity, keeps
// bodies that vanish on touching the player from touching it, and keeps a
// pickup that carries it from being collected.
#pragma once

#include "entity-world/entity.hpp"

#include <string_view>

namespace zvz {

class Registry;

struct Invincible {
    static constexpr std::string_view typeName = "invincible.Invincible";

    double until = 0.0; // game seconds; read only when timed
    bool timed = true;  // false: until some state removes it
};

// Gives `entity` an Invincible, whether or not it has one already (the damage
// pass and state functions may both grant one in a step): of the two, the one
// that lasts longer is kept, an untimed one above all.
void grantInvincible(Registry& registry, Entity entity, Invincible granted);

struct Intangible {
    static constexpr std::string_view typeName = "intangible.Intangible";

    double from = 0.0; // game seconds
    bool active = false;

    bool holdsAt(double now) const { return active && now >= from; }
};

} // namespace zvz
