/*
 * Tests the sparse set, a paged index from an entity's index to its slot in a dense list that
 * keeps full handles. The cases fix several rules: a page covers 4096 indices and is allocated
 * only when an index on it is added, and membership ignores the version. Removal fills the hole
 * with the last member, and find gives the same answer as contains and index whatever the hint.
 */
#include "entity-world/sparse-set.hpp"
#include "support/test-components.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

std::vector<Entity> denseOf(const SparseSet& set) {
    return {set.dense().begin(), set.dense().end()};
}

TEST(SparseSet, AllocatesOnlyThePageOfAHighIndex) {
    SparseSet set;
    // Index 5000 lies on page 1 (5000 / 4096), so page 0 stays unallocated and the page list needs
    // at least two entries.
    const Entity entity = Entity::make(5000, 0);
    set.add(entity);
    EXPECT_GE(set.pageListLength(), 2u);
    EXPECT_FALSE(set.isPageAllocated(0));
    EXPECT_TRUE(set.isPageAllocated(1));
    EXPECT_TRUE(set.contains(entity));
    EXPECT_EQ(set.index(entity), 0u);
    EXPECT_TRUE(set.validate());
}

TEST(SparseSet, KeepsTheWholeHandleInTheDenseList) {
    SparseSet set;
    // Index 18 * 4096 + 837 lies on page 18, and the dense list keeps version 3 along with it.
    const Entity entity = Entity::make(18 * 4096 + 837, 3);
    set.add(entity);
    EXPECT_TRUE(set.isPageAllocated(18));
    EXPECT_EQ(denseOf(set), std::vector<Entity>{entity});
    for (size_t page = 0; page < 18; ++page) {
        EXPECT_FALSE(set.isPageAllocated(page)) << page;
    }
}

TEST(SparseSet, ContainsConsultsTheIndexOnly) {
    SparseSet set;
    set.add(Entity::make(7, 1));
    // Only index 7 is a member. A different version of it still counts, while another index, an
    // index on a missing page and the null index do not.
    const std::vector<std::pair<Entity, bool>> cases{
        {Entity::make(7, 1), true},
        {Entity::make(7, 2), true},
        {Entity::make(8, 1), false},
        {Entity::make(4096 + 7, 1), false}, // a page that does not exist
        {Entity::make(Entity::nullIndex, 0), false},
    };
    for (const auto& [entity, contained] : cases) {
        EXPECT_EQ(set.contains(entity), contained) << testing::PrintToString(entity);
    }
}

TEST(SparseSet, RemovalMovesTheLastMemberIntoTheHole) {
    const Entity a = Entity::make(1, 0);
    const Entity b = Entity::make(2, 0);
    const Entity c = Entity::make(3, 0);
    const Entity d = Entity::make(4, 0);
    SparseSet set;
    for (const Entity entity : {a, b, c}) {
        set.add(entity);
    }
    // Removing b from [a, b, c] moves c into b's slot 1 and pops the end.
    set.remove(b);
    EXPECT_EQ(denseOf(set), (std::vector<Entity>{a, c}));
    EXPECT_EQ(set.index(c), 1u);
    EXPECT_FALSE(set.contains(b));
    EXPECT_TRUE(set.validate());

    set.add(d);
    EXPECT_EQ(denseOf(set), (std::vector<Entity>{a, c, d}));
    set.remove(d); // the last member itself
    EXPECT_EQ(denseOf(set), (std::vector<Entity>{a, c}));
    EXPECT_TRUE(set.validate());
}

TEST(SparseSet, KeepsAnEmptiedPage) {
    SparseSet set;
    const Entity only = Entity::make(9, 0);
    set.add(only);
    set.remove(only);
    EXPECT_EQ(set.size(), 0u);
    // Removal never frees a page, even one it leaves empty.
    EXPECT_TRUE(set.isPageAllocated(0));
    EXPECT_FALSE(set.contains(only));
    EXPECT_TRUE(set.validate()); // every slot of the page is empty again
}

TEST(SparseSet, AddingTwiceOrRemovingANonMemberIsFatal) {
    SparseSet set;
    set.add(Entity::make(1, 0));
    // A second add with the same index as a member is fatal, even with another version.
    EXPECT_EXIT(set.add(Entity::make(1, 4)), testing::ExitedWithCode(3), "panic: reached unreachable code");
    EXPECT_EXIT(set.remove(Entity::make(2, 0)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    // 70000 lies on page 17, which was never allocated, and removing from it is fatal too.
    EXPECT_EXIT(set.remove(Entity::make(70000, 0)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

TEST(SparseSet, FindAgreesWithContainsAndIndexWhateverTheHint) {
    SparseSet set;
    const Entity a = Entity::make(3, 0);
    const Entity b = Entity::make(5000, 2); // on a second page
    const Entity c = Entity::make(7, 1);
    for (const Entity entity : {a, b, c}) {
        set.add(entity);
    }
    const Entity notMember = Entity::make(4, 0);
    const Entity onNoPage = Entity::make(70000, 0);
    const Entity otherVersion = Entity::make(3, 5); // the version is not compared
    for (const Entity entity : {a, b, c, notMember, onNoPage, otherVersion}) {
        // The expected answer comes from contains and index, with absent standing for a
        // non-member.
        const size_t expected = set.contains(entity) ? set.index(entity) : SparseSet::absent;
        // Hints 0 to 2 are the real slots, 3 is past the end and absent is no hint, so every kind
        // of hint is tried against every entity.
        for (const size_t hint : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, SparseSet::absent}) {
            EXPECT_EQ(set.find(entity, hint), expected) << entity.value << " " << hint;
        }
    }
}

} // namespace
} // namespace zvz
