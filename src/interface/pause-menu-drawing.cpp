/*
 * Draws the pause menu's active tab. drawPauseMenu reads the first player's stored tab through
 * pauseMenuTab and dispatches on it. The item tabs lay out slots with drawItemSlot in a two-column
 * grid, and the Quest Log and System Menu use a list box through drawMenuList. Selections and
 * cursors come from the player's PauseMenuSelections. The input code writes them, and this code
 * only reads them. Titles, slot contents and quest lists are looked up again on every call.
 */
#include "interface/pause-menu-drawing.hpp"

#include "interface/item-icon.hpp"
#include "interface/ui-drawing.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"

#include <array>
#include <fmt/format.h>
#include <string_view>
#include <vector>

namespace zvz {
namespace {

constexpr Color cursorYellow{253, 249, 0, 255};
constexpr std::array<std::string_view, 3> systemMenuEntries{"Resume", "Save", "Quit"};

void drawTitle(Registry& registry, std::string_view title) {
    drawTextBox(registry, Vector2{10, 1}, title, tabTitleStyle);
}

// Light gray items, the selected one black on a light gray bar.
ListOptions menuListOptions(std::optional<uint64_t> selected) {
    // An empty selected value means no row is highlighted.
    ListOptions options;
    options.selected = selected;
    options.width = 18.0f;
    options.corner = ListCorner::topLeft;
    return options;
}

void drawMenuList(Registry& registry, std::span<const std::string_view> items,
                  std::optional<uint64_t> selected) {
    Iterator<std::string_view> iterator = sliceIterator(items);
    drawListBox(registry, Vector2{1, 3}, iterator, menuListOptions(selected));
}

// An amount worth showing: an empty slot shows its panel alone.
std::optional<uint16_t> shownAmount(const ItemSlot& slot) {
    // A zero amount becomes no amount, so drawItemSlot draws the panel and any frames but no icon.
    return slot.amount == 0 ? std::nullopt : std::optional<uint16_t>(slot.amount);
}

std::optional<uint16_t> ownedUpgrade(bool owned) {
    // An owned upgrade counts as 1 so that its icon shows. Upgrades pass default options, so the 1
    // is never written.
    return owned ? std::optional<uint16_t>(1) : std::nullopt;
}

// Examples: 0 and 9 give 1, 10 gives 2, and 65535 gives 5.
size_t decimalDigits(uint16_t value) {
    size_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

} // namespace

void drawItemSlot(Registry& registry, const TextureComponent& icon, std::optional<uint16_t> amount,
                  size_t index, const SlotOptions& options) {
    // Example: index 3 is column 1, row 1, so the slot spans tiles (10, 5) to (12, 7).
    const auto column = static_cast<float>(index % 2);
    const auto row = static_cast<float>(index / 2);
    const Vector2 min{8 + 2 * column, 3 + 2 * row};
    const Vector2 max{min.x + 2, min.y + 2};
    drawPanel(registry, min, max);
    const Vector2 corner = tilesToPixels(min);
    const float size = 2 * uiTilePixels;
    // The cursor frame is inset 5 % on each side (90 % of the slot, 4 pixels thick). The selection
    // frame covers the whole slot at 8 pixels. A slot can show both.
    if (options.cursor == index) {
        const float inset = size * 0.05f;
        DrawRectangleLinesEx(Rectangle{corner.x + inset, corner.y + inset, size * 0.9f, size * 0.9f}, 4.0f,
                             cursorYellow);
    }
    if (options.selected == index) {
        DrawRectangleLinesEx(Rectangle{corner.x, corner.y, size, size}, 8.0f, WHITE);
    }
    if (!amount) {
        return;
    }
    drawIcon(icon, Vector2{min.x + 0.5f, min.y + 0.5f});
    if (options.showCount) {
        char digits[textBufferCapacity];
        *fmt::format_to_n(digits, sizeof(digits) - 1, "{}", *amount).out = '\0';
        // Each digit is taken as half a tile wide, so the count ends 0.75 tiles from the slot's
        // right edge. Example: 12 is one tile wide and starts 1.75 tiles left of max.x.
        const float width = 0.5f * static_cast<float>(decimalDigits(*amount));
        drawUiText(registry, digits, tilesToPixels(Vector2{max.x - 0.75f - width, max.y - 0.75f}), uiFontSize,
                   uiTextColor);
    }
}

void drawIngredients(Registry& registry, const Inventory& inventory) {
    drawTitle(registry, "Ingredients");
    // Fields in order: no selection, no cursor, count shown.
    const SlotOptions counted{std::nullopt, std::nullopt, true};
    for (uint8_t slot = 0; slot < inventory.ingredients.size(); ++slot) {
        // The loop index is both the ingredient index (whose parity picks the sheet) and the grid
        // position.
        drawItemSlot(registry, itemIcon(ItemCategory::ingredients, slot, registry),
                     shownAmount(inventory.ingredients[slot]), slot, counted);
    }
}

void drawUsableItems(Registry& registry, const Inventory& inventory, const PauseMenuSelections& selections) {
    drawTitle(registry, "Usable Items");
    SlotOptions options;
    options.showCount = true;
    if (inventory.selectedUsableItem) {
        // Only slot 0 is drawn, so any selected usable item marks it.
        options.selected = 0;
    }
    if (const std::optional<GridCursor> cursor = selections.usableItemsCursor) {
        // The cursor cell maps to a slot index with two cells a row. Row 0, column 1 is index 1,
        // where no slot is drawn, so no yellow frame appears.
        options.cursor = cursor->row * 2 + cursor->column;
    }
    drawItemSlot(registry, itemIcon(ItemCategory::usables, 0, registry), shownAmount(inventory.usables[0]), 0,
                 options);
}

void drawUpgrades(Registry& registry, const Upgrades& upgrades) {
    drawTitle(registry, "Upgrades");
    // The charge attack has no picture of its own and shows the lens's.
    const std::array<std::pair<AnimationSheet, bool>, 4> slots{{
        {AnimationSheet::upgradeLens, upgrades.hasFocusLens},
        {AnimationSheet::upgradeDoubleJump, upgrades.hasDoubleJump},
        {AnimationSheet::upgradeLens, upgrades.hasChargeAttack},
        {AnimationSheet::fire, upgrades.hasFireBall},
    }};
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        drawItemSlot(registry, idleIcon(slots[slot].first, registry), ownedUpgrade(slots[slot].second), slot,
                     SlotOptions{});
    }
}

void drawQuestItems(Registry& registry, const Inventory& inventory) {
    drawTitle(registry, "Quest Items");
    drawItemSlot(registry, itemIcon(ItemCategory::questItems, 0, registry),
                 shownAmount(inventory.questItems[0]), 0, SlotOptions{});
}

void drawQuestLog(Registry& registry, const PauseMenuSelections& selections) {
    const std::vector<ListedQuest> listed = listedQuests(registry.context<QuestStates>());
    // The input keeps the details index inside the list; a list that shrank
    // since shows the list rather than a quest it no longer has.
    if (selections.showQuestDetails && selections.questDetailsIndex < listed.size()) {
        drawQuestDetails(registry, listed[selections.questDetailsIndex]);
        return;
    }
    drawTitle(registry, "Quest Log");
    if (listed.empty()) {
        return;
    }
    std::vector<std::string_view> titles;
    titles.reserve(listed.size());
    for (const ListedQuest& quest : listed) {
        // The titles are views into the quests. listed and its quests stay alive until
        // drawMenuList returns.
        titles.push_back(quest.quest->title);
    }
    drawMenuList(registry, titles, selections.questLogSelection);
}

void drawQuestDetails(Registry& registry, const ListedQuest& listed) {
    drawTitle(registry, "Quest Details");
    drawTextBox(registry, Vector2{10, 2}, listed.quest->title, centeredTextStyle);
    drawPanel(registry, Vector2{0, 3}, Vector2{20, 15});
    const uint64_t step = listed.state->progress.currentStepIndex;
    // A current step beyond the quest's descriptions is fatal instead of an out-of-range read.
    if (step >= listed.quest->descriptions.size()) {
        panic("index out of bounds");
    }
    drawTextBox(registry, Vector2{1, 4}, listed.quest->descriptions[step], wrappedTextStyle(20));
}

void drawSystemMenu(Registry& registry, const PauseMenuSelections& selections) {
    drawTitle(registry, "System Menu");
    drawMenuList(registry, systemMenuEntries, selections.systemMenuSelection);
}

void drawPauseMenu(Game& game) {
    Registry& registry = game.registry;
    const PlayerComponent& player = menuPlayer(registry);
    // A stored tab above the last one panics inside pauseMenuTab before this dispatch.
    switch (pauseMenuTab(player.menuTab)) {
    case PauseMenuTab::ingredients:
        drawIngredients(registry, player.inventory);
        break;
    case PauseMenuTab::usableItems:
        drawUsableItems(registry, player.inventory, player.menuSelections);
        break;
    case PauseMenuTab::upgrades:
        drawUpgrades(registry, player.upgrades);
        break;
    case PauseMenuTab::questItems:
        drawQuestItems(registry, player.inventory);
        break;
    case PauseMenuTab::questLog:
        drawQuestLog(registry, player.menuSelections);
        break;
    case PauseMenuTab::systemMenu:
        drawSystemMenu(registry, player.menuSelections);
        break;
    }
}

} // namespace zvz
