/*
 * Maps each EntityType to its tag name and back through one table built from the same list as the
 * enum, so index i names enumerator i. One direction is an array index, the other a linear
 * exact-match scan.
 */
#include "scene/entity-type.hpp"

namespace zvz {
namespace {

constexpr std::array<std::string_view, entityTypeCount> names{
#define ZVZ_ENTITY_TYPE_NAME(name) #name,
    ZVZ_ENTITY_TYPES(ZVZ_ENTITY_TYPE_NAME)
#undef ZVZ_ENTITY_TYPE_NAME
};

// Stops the build if entityTypeCount exceeds the list, which would leave empty trailing names, or
// if custom is not last.
static_assert(names.back() == "custom" && names[static_cast<size_t>(EntityType::custom)] == "custom");

} // namespace

std::string_view entityTypeName(EntityType type) {
    // `type` must be one of the declared enumerators, since its value indexes the table unchecked.
    return names[static_cast<size_t>(type)];
}

// Example: "doorVertical" matches at i = 23 and gives EntityType::doorVertical. An unknown name
// gives nullopt, which EntityTypeData::parse turns into UnknownField.
std::optional<EntityType> entityTypeFromName(std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<EntityType>(i);
        }
    }
    return std::nullopt;
}

} // namespace zvz
