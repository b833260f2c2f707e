// What bodies do to what they touch: a DamageOnTouch hurts the player it
// overlaps unless the shield is in the way; a DestroyOnTouch vanishes on
// touching the player, the ground or either. The world step's contact systems
// act on them each step; monster states read `hasHit`.
#pragma once

#include <cstdint>
#include <string_view>

namespace zvz {

class Registry;

struct DamageOnTouch {
    static constexpr std::string_view typeName = "damage-on-touch.DamageOnTouch";

    double hurtDuration = 0.0; // seconds of forced hurt when `callPlayerHurt` is set
    bool callPlayerHurt = false;
    void (*callback)(Registry&) = nullptr; // called on every unblocked touch
    uint32_t damage = 0;                   // per touch, before the player's multiplier
    bool active = true;
    bool blockable = false;
    // Set in a step in which the body touched the player unblocked; cleared at
    // the start of each check.
    bool hasHit = false;
};

struct DestroyOnTouch {
    static constexpr std::string_view typeName = "destroy-on-touch.DestroyOnTouch";

    enum class Kind : uint8_t { playerOrGround = 0, player = 1, ground = 2 };

    Kind kind = Kind::playerOrGround;
};

// The level's boundary walls (static bodies). With solid tiles they are the
// ground that ground-destroyed bodies vanish on.
struct Ground {
    static constexpr std::string_view typeName = "ground.Ground";
};

} // namespace zvz
