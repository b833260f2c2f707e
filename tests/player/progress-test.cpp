/*
 * Checks how an item amount packs its amount, category and slot into one integer, the inventory a
 * new game starts with, how an item amount finds its inventory slot, and that each upgrade names
 * its own flag.
 */
#include "player/progress.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(ItemAmountTest, PacksAmountCategoryAndSlotIntoTheirBits) {
    const ItemAmount fiftyGems = ItemAmount::of(50, ItemCategory::resources);
    EXPECT_EQ(fiftyGems.bits, 50u);

    const ItemAmount oneRaspberry = ItemAmount::of(1, ItemCategory::ingredients, 1);
    // The amount takes the low 16 bits, the category starts at bit 16 and the slot index at bit
    // 24, so ingredients slot 1 with amount 1 gives 1 + 65536 + 16777216.
    EXPECT_EQ(oneRaspberry.bits, 1u | 1u << 16 | 1u << 24);
    EXPECT_EQ(oneRaspberry.amount(), 1);
    EXPECT_EQ(oneRaspberry.category(), ItemCategory::ingredients);
    EXPECT_EQ(oneRaspberry.slotIndex(), 1);

    const ItemAmount questItem = ItemAmount::of(1023, ItemCategory::questItems);
    // Slot 0 adds nothing, so only the category bits join the amount 1023, the largest ten-bit
    // value.
    EXPECT_EQ(questItem.bits, 1023u | 3u << 16);
}

TEST(InventoryTest, StartsWithTheSpawnAmountsAndLimits) {
    const Inventory inventory;
    EXPECT_EQ(inventory.resources[0], (ItemSlot{0, 999}));
    EXPECT_EQ(inventory.ingredients[0], (ItemSlot{0, 999}));
    EXPECT_EQ(inventory.ingredients[1], (ItemSlot{0, 999}));
    EXPECT_EQ(inventory.usables[0], (ItemSlot{3, 3}));
    EXPECT_EQ(inventory.questItems[0], (ItemSlot{0, 1}));
    EXPECT_FALSE(inventory.selectedUsableItem.has_value());
}

TEST(InventoryTest, FindsTheSlotAnItemAmountNames) {
    Inventory inventory;
    // slot returns a pointer into the inventory's own arrays, so the addresses are compared, not
    // the slot values.
    EXPECT_EQ(inventory.slot(ItemAmount::of(5, ItemCategory::resources)), &inventory.resources[0]);
    EXPECT_EQ(inventory.slot(ItemAmount::of(1, ItemCategory::ingredients, 0)), &inventory.ingredients[0]);
    EXPECT_EQ(inventory.slot(ItemAmount::of(1, ItemCategory::ingredients, 1)), &inventory.ingredients[1]);
    EXPECT_EQ(inventory.slot(ItemAmount::of(1, ItemCategory::usables)), &inventory.usables[0]);
    EXPECT_EQ(inventory.slot(ItemAmount::of(1, ItemCategory::questItems)), &inventory.questItems[0]);
    // Resources and usables have only slot 0 here, so index 1 yields nullptr.
    EXPECT_EQ(inventory.slot(ItemCategory::resources, 1), nullptr);
    EXPECT_EQ(inventory.slot(ItemCategory::usables, 1), nullptr);
}

TEST(UpgradesTest, NamesEachFlagByItsUpgrade) {
    Upgrades upgrades;
    // flag returns a writable reference to the matching has field, so assigning through it changes
    // the record compared below.
    upgrades.flag(Upgrade::doubleJump) = true;
    upgrades.flag(Upgrade::fireBall) = true;
    EXPECT_EQ(
        upgrades,
        (Upgrades{
            .hasFocusLens = false, .hasDoubleJump = true, .hasChargeAttack = false, .hasFireBall = true}));
}

} // namespace
} // namespace zvz
