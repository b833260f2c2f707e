/*
 * Tests HandleTable, which issues Entity handles made of a slot index and a 12-bit version. New
 * indices come from an append cursor, released indices are reused newest first with the version
 * raised by one, and valid accepts a handle only below the cursor with a matching version. The
 * table doubles its length once the cursor reaches the last slot, and the number of live entities
 * is capped at maxLength.
 */
#include "entity-world/handle-table.hpp"
#include "support/test-components.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(HandleTable, HandsOutIndicesInOrderFromZero) {
    HandleTable table;
    EXPECT_EQ(table.create().value, 0u);
    EXPECT_EQ(table.create().value, 1u);
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, ReusesAReleasedIndexWithTheNextVersion) {
    HandleTable table;
    const Entity first = table.create();
    table.release(first);
    EXPECT_TRUE(table.validate());
    const Entity again = table.create();
    // The version sits above the index bits, so index 0 with version 1 has the value 0x100000.
    EXPECT_EQ(again.value, 0x100000u);
    EXPECT_EQ(again, Entity::make(0, 1));
    EXPECT_FALSE(table.valid(first));
    EXPECT_TRUE(table.valid(again));
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, ReusesTheMostRecentlyReleasedIndexFirst) {
    HandleTable table;
    const Entity a = table.create();
    const Entity b = table.create();
    table.create();
    table.release(a);
    table.release(b);
    EXPECT_TRUE(table.validate());
    // b was released last, so it comes back first, then a; only after that does the cursor hand
    // out the new index 3.
    EXPECT_EQ(table.create(), Entity::make(b.index(), 1));
    EXPECT_EQ(table.create(), Entity::make(a.index(), 1));
    EXPECT_EQ(table.create(), Entity::make(3, 0));
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, GrowsWhenTheCursorReachesTheLastSlot) {
    HandleTable table;
    for (int i = 0; i < 31; ++i) {
        table.create();
    }
    EXPECT_EQ(table.length(), 32u); // index 30 was the 31st handle
    table.create();                 // index 31, the last slot
    EXPECT_EQ(table.length(), 64u);
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, VersionsWrapAfter4096Releases) {
    HandleTable table;
    const Entity kept = table.create();
    Entity current = kept;
    for (int cycle = 1; cycle < 4096; ++cycle) {
        table.release(current);
        current = table.create();
        EXPECT_EQ(current.version(), static_cast<uint32_t>(cycle));
    }
    EXPECT_EQ(current.version(), 0xFFFu);
    EXPECT_FALSE(table.valid(kept));
    table.release(current);
    current = table.create();
    // The 4096th release wraps the version from 0xFFF back to 0, so the new handle equals kept and
    // that stale copy is valid again.
    EXPECT_EQ(current, kept);
    EXPECT_TRUE(table.valid(kept));
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, RejectsHandlesItNeverHandedOut) {
    HandleTable table;
    table.create();
    table.create();
    // Two creates leave the cursor at 2 with length 32: index 31 is inside the table but past the
    // cursor, and nullIndex is never valid.
    const std::vector<std::pair<Entity, bool>> cases{
        {Entity::make(0, 0), true},
        {Entity::make(1, 0), true},
        {Entity::make(1, 1), false},
        {Entity::make(2, 0), false}, // at the cursor
        {Entity::make(31, 0), false},
        {Entity::make(Entity::nullIndex, 0), false},
        {Entity::make(Entity::nullIndex, 0xFFF), false},
    };
    for (const auto& [entity, valid] : cases) {
        EXPECT_EQ(table.valid(entity), valid) << testing::PrintToString(entity);
    }
}

TEST(HandleTable, LiveEntitiesSkipReleasedSlotsInIndexOrder) {
    HandleTable table;
    std::vector<Entity> created;
    for (int i = 0; i < 10; ++i) {
        created.push_back(table.create());
    }
    for (size_t i = 0; i < created.size(); i += 2) {
        table.release(created[i]);
    }
    std::vector<Entity> live;
    for (const Entity entity : table.liveEntities()) {
        live.push_back(entity);
    }
    EXPECT_EQ(live, (std::vector<Entity>{created[1], created[3], created[5], created[7], created[9]}));
}

TEST(HandleTable, ReleasingALiveEntityDuringTheWalkVisitsEveryOneOnce) {
    HandleTable table;
    for (int i = 0; i < 5; ++i) {
        table.create();
    }
    size_t visited = 0;
    for (const Entity entity : table.liveEntities()) {
        // Releasing the current entity mid-walk neither skips nor repeats anyone, and afterwards
        // the walk is empty at once.
        table.release(entity);
        ++visited;
    }
    EXPECT_EQ(visited, 5u);
    EXPECT_TRUE(table.liveEntities().begin() == std::default_sentinel);
    EXPECT_TRUE(table.validate());
}

TEST(HandleTable, HoldsAtMost1048575LiveEntities) {
    HandleTable table;
    for (size_t i = 0; i < HandleTable::maxLength; ++i) {
        table.create();
    }
    EXPECT_EQ(table.length(), HandleTable::maxLength);
    // With every index issued, the cursor reads nullIndex and create panics with
    // OutOfActiveHandles, yet a released index can still be reused.
    EXPECT_EQ(table.appendCursor(), Entity::nullIndex);
    EXPECT_TRUE(table.validate());
    EXPECT_EXIT(table.create(), testing::ExitedWithCode(3),
                "panic: attempt to unwrap error: OutOfActiveHandles");
    const Entity freed = Entity::make(12345, 0);
    table.release(freed);
    EXPECT_EQ(table.create(), Entity::make(12345, 1));
}

TEST(HandleTable, ReleasingAnInvalidHandleIsFatal) {
    HandleTable table;
    const Entity entity = table.create();
    table.release(entity);
    // Releasing an already released handle, or one that was never issued, is fatal.
    EXPECT_EXIT(table.release(entity), testing::ExitedWithCode(3), "panic: reached unreachable code");
    EXPECT_EXIT(table.release(Entity::make(7, 0)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
