/*
 * Checks that a 2560-wide level holds 300 mossings, each its own entity at its requested x, which
 * carries nextSpawnId's two-byte count past 255.
 */
#include "monsters/monster-world.hpp"

#include <gtest/gtest.h>
#include <set>

namespace zvz {
namespace {

TEST(MonsterWorld, SpawnsEveryMonsterOfALargeLevelAsItsOwnEntity) {
    test::MonsterWorld world({2560, 640});
    constexpr int count = 300;
    std::set<uint32_t> made;
    for (int i = 0; i < count; ++i) {
        const float x = -1200.0f + static_cast<float>(i) * 6.0f;
        const Entity monster = world.spawn(EntityType::mossing, x);
        made.insert(monster.value);
        EXPECT_FLOAT_EQ(world.positionOf(monster).x, x) << i;
    }
    EXPECT_EQ(made.size(), static_cast<size_t>(count));
}

} // namespace
} // namespace zvz
