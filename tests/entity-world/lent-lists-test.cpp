/*
 * Tests the pool of lists kept as a registry context record. A Lent borrows a list for its scope
 * and hands it back when destroyed. Nested lends get separate lists. A list handed back after its
 * pool is gone is freed.
 */
#include "entity-world/lent-lists.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(LentLists, ANestedLendGetsItsOwnListAndHandedBackListsAreLentEmpty) {
    Registry registry;
    const Entity a = registry.create();
    const Entity b = registry.create();
    const Entity* outerData = nullptr;
    {
        EntityLists::Lent outer(registry);
        outer->push_back(a);
        {
            EntityLists::Lent inner(registry);
            EXPECT_TRUE(inner->empty());
            inner->push_back(b);
            EXPECT_EQ(*outer, std::vector<Entity>{a}) << "untouched by the nested lend";
        }
        // outer is handed back after inner, so it is the last list returned and the next lend gets
        // it.
        outerData = outer->data();
    }
    // The last list handed back is lent first, empty, with its capacity kept.
    EntityLists::Lent again(registry);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->data(), outerData);
    EXPECT_GE(again->capacity(), 1u);
}

TEST(LentLists, AListHandedBackAfterThePoolHasGoneIsFreed) {
    Registry registry;
    {
        UuidLists::Lent lent(registry);
        lent->push_back(Uuid{});
        registry.removeContext<UuidLists>();
    }
    EXPECT_FALSE(registry.hasContext<UuidLists>());
}

} // namespace
} // namespace zvz
