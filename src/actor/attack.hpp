// Attacks: every sword swing and every monster strike is an entity of its
// own holding an AttackComponent. The states that attack create them; the
// attack system of the world step gives them their effect (hits, shield
// blocks, pending damage) and ends them when their time or their owner is over.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/hit-filter.hpp"

#include <array>
#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

// The tag of entities the player's attacks may hit (`HitFilter::hittable`).
struct Hittable {
    static constexpr std::string_view typeName = hittableTypeName;
};

struct AttackComponent {
    static constexpr std::string_view typeName = "attack.AttackComponent";
    // An attack hits at most this many different entities in its life.
    static constexpr size_t maxHits = 32;

    // The hit rectangle in world pixels, or relative to the owner's body
    // position when `relativeToOwner` is set.
    Vector2 areaMin{};
    Vector2 areaMax{};
    // The exact-bounds meaning of a body's flag; attacks are made with it set.
    bool areaExact = true;
    HitFilter filter;
    double start = 0.0; // game seconds; nothing is hit before it
    double end = 0.0;   // game seconds; at or past it the attack is over
    uint64_t hitCount = 0;
    // Whole handles, not indexes: an entity that takes over a destroyed one's
    // index is a new target.
    std::array<Entity, maxHits> hits{};
    Entity owner{};
    uint32_t damage = 0; // per hit, before the target's multiplier
    bool relativeToOwner = false;
    bool active = true; // cleared for good when the player's shield blocks it
    bool blockable = false;

    bool hasHit(Entity target) const;
};

} // namespace zvz
