// The player's progress: the inventory with its item slots, the upgrade flags
// and the progression flag, and the words dialogue, quests and pickups use to
// name a slot or a flag. These records live in the player module because the
// `PlayerComponent` embeds them; dialogues, quests and save sit above the
// player and read and write them. Nothing here depends on another module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zvz {

// Every slot value is a 10-bit number held in 16 bits.
inline constexpr uint16_t itemSlotValueMask = 0x3FF;

struct ItemSlot {
    uint16_t amount = 0;
    uint16_t max = 0;

    friend bool operator==(const ItemSlot&, const ItemSlot&) = default;
};

// The only usable item is the health potion.
enum class UsableItem : uint8_t { healthPotion };

enum class ItemCategory : uint8_t { resources, ingredients, usables, questItems };

// An amount of one inventory slot packed into one word, as costs, item
// effects and quest conditions carry it: bits 0-9 the amount, bits 16-17 the
// category, bit 24 the slot index within the category. The other bits are zero.
struct ItemAmount {
    uint32_t bits = 0;

    static constexpr ItemAmount of(uint16_t amount, ItemCategory category, uint8_t slotIndex = 0) {
        return ItemAmount{(uint32_t{amount} & itemSlotValueMask) | (uint32_t(category) & 3u) << 16 |
                          (uint32_t{slotIndex} & 1u) << 24};
    }

    constexpr uint16_t amount() const { return uint16_t(bits & itemSlotValueMask); }
    constexpr ItemCategory category() const { return ItemCategory((bits >> 16) & 3u); }
    constexpr uint8_t slotIndex() const { return uint8_t((bits >> 24) & 1u); }

    friend bool operator==(ItemAmount, ItemAmount) = default;
};

// The slots by the names dialogue, quests and pickups give them.
namespace items {
constexpr ItemAmount gems(uint16_t amount) {
    return ItemAmount::of(amount, ItemCategory::resources, 0);
}
constexpr ItemAmount blueberries(uint16_t amount) {
    return ItemAmount::of(amount, ItemCategory::ingredients, 0);
}
constexpr ItemAmount raspberries(uint16_t amount) {
    return ItemAmount::of(amount, ItemCategory::ingredients, 1);
}
constexpr ItemAmount healthPotions(uint16_t amount) {
    return ItemAmount::of(amount, ItemCategory::usables, 0);
}
constexpr ItemAmount questItems(uint16_t amount) {
    return ItemAmount::of(amount, ItemCategory::questItems, 0);
}
} // namespace items

// The item slots of the game: gems; blueberries and raspberries; health
// potions; the quest item.
struct Inventory {
    std::array<ItemSlot, 1> resources{{{.amount = 0, .max = 999}}};
    std::array<ItemSlot, 2> ingredients{{{.amount = 0, .max = 999}, {.amount = 0, .max = 999}}};
    std::array<ItemSlot, 1> usables{{{.amount = 3, .max = 3}}};
    std::array<ItemSlot, 1> questItems{{{.amount = 0, .max = 1}}};
    std::optional<UsableItem> selectedUsableItem;

    // The slot an `ItemAmount` names; only `ingredients` has a slot 1, so a
    // slot 1 of another category is none.
    ItemSlot* slot(ItemCategory category, uint8_t slotIndex) {
        switch (category) {
        case ItemCategory::resources:
            return slotIndex < resources.size() ? &resources[slotIndex] : nullptr;
        case ItemCategory::ingredients:
            return slotIndex < ingredients.size() ? &ingredients[slotIndex] : nullptr;
        case ItemCategory::usables:
            return slotIndex < usables.size() ? &usables[slotIndex] : nullptr;
        case ItemCategory::questItems:
            return slotIndex < questItems.size() ? &questItems[slotIndex] : nullptr;
        }
        return nullptr;
    }
    ItemSlot* slot(ItemAmount item) { return slot(item.category(), item.slotIndex()); }

    friend bool operator==(const Inventory&, const Inventory&) = default;
};

// One upgrade flag of the player, in the order of the `Upgrades` fields.
enum class Upgrade : uint8_t { focusLens, doubleJump, chargeAttack, fireBall };

struct Upgrades {
    bool hasFocusLens = false;
    bool hasDoubleJump = false;
    bool hasChargeAttack = false;
    bool hasFireBall = false;

    bool& flag(Upgrade upgrade) {
        switch (upgrade) {
        case Upgrade::focusLens:
            return hasFocusLens;
        case Upgrade::doubleJump:
            return hasDoubleJump;
        case Upgrade::chargeAttack:
            return hasChargeAttack;
        case Upgrade::fireBall:
            break;
        }
        return hasFireBall;
    }

    friend bool operator==(const Upgrades&, const Upgrades&) = default;
};

struct Progression {
    bool defeatedForestBoss = false;

    friend bool operator==(const Progression&, const Progression&) = default;
};

} // namespace zvz
