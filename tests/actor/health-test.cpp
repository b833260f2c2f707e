/*
 * Checks how damage is scaled and recorded: rounding up, clamping, and keeping only the first
 * non-zero hit of a step.
 */
#include "actor/health.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

// Products are rounded up: 0.5 becomes 1 and 7.5 becomes 8. Zero, negative and NaN multipliers
// give 0, and infinity or any product beyond the range of uint32_t gives its maximum.
TEST(ScaledDamage, RoundsUpAndClampsWhatACountCannotHold) {
    struct Case {
        uint32_t damage;
        float multiplier;
        uint32_t scaled;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const uint32_t most = std::numeric_limits<uint32_t>::max();
    const Case cases[] = {
        {1, 0.5f, 1},        {3, 2.5f, 8},       {2, 1.0f, 2},
        {5, 0.0f, 0},        {1, -2.0f, 0},      {1, std::nanf(""), 0},
        {1, infinity, most}, {most, 2.0f, most}, {1, 4294967296.0f, most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledDamage(c.damage, c.multiplier), c.scaled) << c.damage << " x " << c.multiplier;
    }
}

// A zero hit is ignored. The first non-zero hit, 2 × 2.0 = 4, is recorded, and the later hit of 3
// leaves it unchanged.
TEST(InflictDamage, OnlyTheFirstNonZeroHitOfAStepCounts) {
    HealthComponent health{.health = 9, .damageMultiplier = 2.0f};
    inflictDamage(health, 0);
    EXPECT_EQ(health.pendingDamage, 0u);
    inflictDamage(health, 2);
    inflictDamage(health, 3);
    EXPECT_EQ(health.pendingDamage, 4u);
}

} // namespace
} // namespace zvz
