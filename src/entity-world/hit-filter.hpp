// What an attack may hit: any of a list of filters, a destructible tile, a
// hittable entity or the player.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/type-id.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zvz {

class Registry;

// The components a filter asks for belong to the devices, monsters and player
// modules, which sit above this one: the filter knows them by qualified name,
// and those modules declare their types under these same names.
inline constexpr std::string_view destructibleTileTypeName = "devices.destructible-tile.DestructibleTile";
inline constexpr std::string_view hittableTypeName = "hittable.Hittable";
inline constexpr std::string_view playerComponentTypeName = "player.PlayerComponent";

struct HitFilter {
    enum class Kind : uint8_t { anyOf, destructibleTile, hittable, player };

    // The any-of list is constant data built into the program; the filter
    // does not own it.
    std::span<const HitFilter> list;
    Kind kind = Kind::anyOf;

    static constexpr HitFilter anyOf(std::span<const HitFilter> filters) { return {filters, Kind::anyOf}; }
    static constexpr HitFilter destructibleTile() { return {{}, Kind::destructibleTile}; }
    static constexpr HitFilter hittable() { return {{}, Kind::hittable}; }
    static constexpr HitFilter player() { return {{}, Kind::player}; }
};

// The any-of list of the player's attacks.
inline constexpr std::array<HitFilter, 2> playerAttackFilters{HitFilter::hittable(),
                                                              HitFilter::destructibleTile()};

// Whether `entity` is a target of `filter`. A stale handle given to any kind
// but an empty any-of list ends the program with "reached unreachable code".
bool matchesHitFilter(const HitFilter& filter, Registry& registry, Entity entity);

} // namespace zvz
