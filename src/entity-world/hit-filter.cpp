/*
 * Decides whether an entity is a target of a hit filter, recursing through any-of lists. It tests
 * for components it knows only by the hashes of their qualified names.
 */
#include "entity-world/hit-filter.hpp"

#include "entity-world/registry.hpp"

#include <algorithm>

namespace zvz {
namespace {

// Hashing the names at compile time lets the registry be asked by id without this module knowing
// the component types.
constexpr TypeId destructibleTileType = fnv1a32(destructibleTileTypeName);
constexpr TypeId hittableType = fnv1a32(hittableTypeName);
constexpr TypeId playerComponentType = fnv1a32(playerComponentTypeName);

} // namespace

bool matchesHitFilter(const HitFilter& filter, Registry& registry, Entity entity) {
    switch (filter.kind) {
    case HitFilter::Kind::anyOf:
        // An empty list matches nothing, since any_of over an empty range is false.
        return std::ranges::any_of(
            filter.list, [&](const HitFilter& member) { return matchesHitFilter(member, registry, entity); });
    case HitFilter::Kind::destructibleTile:
        return registry.hasComponent(destructibleTileType, entity);
    case HitFilter::Kind::hittable:
        return registry.hasComponent(hittableType, entity);
    case HitFilter::Kind::player:
        return registry.hasComponent(playerComponentType, entity);
    }
    panicUnreachable();
}

} // namespace zvz
