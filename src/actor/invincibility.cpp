/*
 * Grants invincibility, keeping whichever of the old and new grants lasts longer.
 */
#include "actor/invincibility.hpp"

#include "entity-world/registry.hpp"

namespace zvz {
namespace {

// An untimed grant always wins. A timed grant wins only over a timed one ending earlier, so equal
// ends keep the existing grant.
bool outlasts(const Invincible& candidate, const Invincible& other) {
    if (!candidate.timed) {
        return true;
    }
    return other.timed && candidate.until > other.until;
}

} // namespace

void grantInvincible(Registry& registry, Entity entity, Invincible granted) {
    if (registry.has<Invincible>(entity) && !outlasts(granted, registry.get<Invincible>(entity))) {
        return;
    }
    registry.put(entity, granted);
}

} // namespace zvz
