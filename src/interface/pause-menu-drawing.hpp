// The pause menu's pictures: the active tab alone, drawn instead of the world
// and the heads-up display. Every tab has its title at the top; the item tabs
// show slots in two columns, the Quest Log and the System Menu list boxes.
#pragma once

#include "assets/sprite.hpp"
#include "game/game.hpp"
#include "interface/pause-menu.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zvz {

// How a slot is marked: a white frame on the selected one, a yellow square on
// the cursor's, and whether the amount is written.
struct SlotOptions {
    std::optional<size_t> selected;
    std::optional<size_t> cursor;
    bool showCount = false;
};

void drawPauseMenu(Game& game);

// Slot `index` of the two-column grid from tile (8, 3), two tiles a slot. The
// icon shows only with an amount; callers give none for an empty slot.
void drawItemSlot(Registry& registry, const TextureComponent& icon, std::optional<uint16_t> amount,
                  size_t index, const SlotOptions& options);

void drawIngredients(Registry& registry, const Inventory& inventory);
void drawUsableItems(Registry& registry, const Inventory& inventory, const PauseMenuSelections& selections);
void drawUpgrades(Registry& registry, const Upgrades& upgrades);
void drawQuestItems(Registry& registry, const Inventory& inventory);
void drawQuestLog(Registry& registry, const PauseMenuSelections& selections);
void drawQuestDetails(Registry& registry, const ListedQuest& listed);
void drawSystemMenu(Registry& registry, const PauseMenuSelections& selections);

} // namespace zvz
