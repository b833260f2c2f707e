// What the pause menu remembers between openings, kept in the player's
// record with its open flag and active tab: the cursor of the Usable Items
// grid, the Quest Log's selection and the quest whose details it shows, and
// the System Menu's selection. Closing and reopening the menu brings them
// back.
#pragma once

#include <cstdint>
#include <optional>

namespace zvz {

// The tabs in their order; a stored value of 6 or 7 is corrupt.
enum class PauseMenuTab : uint8_t { ingredients, usableItems, upgrades, questItems, questLog, systemMenu };

inline constexpr uint8_t lastPauseMenuTab = static_cast<uint8_t>(PauseMenuTab::systemMenu);

struct GridCursor {
    uint64_t column = 0;
    uint64_t row = 0;

    friend bool operator==(const GridCursor&, const GridCursor&) = default;
};

struct PauseMenuSelections {
    std::optional<GridCursor> usableItemsCursor;
    std::optional<uint64_t> questLogSelection;
    uint64_t questDetailsIndex = 0;
    bool showQuestDetails = false;
    std::optional<uint64_t> systemMenuSelection;

    friend bool operator==(const PauseMenuSelections&, const PauseMenuSelections&) = default;
};

} // namespace zvz
