/*
 * Checks whether an attack already hit an entity, searching only its recorded hits.
 */
#include "actor/attack.hpp"

#include <algorithm>

namespace zvz {

bool AttackComponent::hasHit(Entity target) const {
    const auto recorded = hits.begin() + static_cast<std::ptrdiff_t>(hitCount);
    return std::find(hits.begin(), recorded, target) != recorded;
}

} // namespace zvz
