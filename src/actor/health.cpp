/*
 * Scales damage by an entity's multiplier into a 32-bit count and records it as pending.
 */
#include "actor/health.hpp"

#include <cmath>
#include <limits>

namespace zvz {

uint32_t scaledDamage(uint32_t damage, float multiplier) {
    // Example: damage 3 with multiplier 1.5 gives 4.5, which is rounded up to 5.
    const float scaled = std::ceil(static_cast<float>(damage) * multiplier);
    // One test catches zero, negatives and NaN, since NaN fails every comparison.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // 2^32 is exact in single precision; every float below it fits.
    constexpr float countLimit = 4294967296.0f;
    if (scaled >= countLimit) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(scaled);
}

void inflictDamage(HealthComponent& health, uint32_t damage) {
    // A pending value already set blocks later hits in the same step.
    if (damage != 0 && health.pendingDamage == 0) {
        health.pendingDamage = scaledDamage(damage, health.damageMultiplier);
    }
}

} // namespace zvz
