// Moving through a menu with the menu commands: a list with up and down that
// wraps around, or the Usable Items grid. The pause menu's tabs and the
// dialogue's option and response lists share it. Each call consumes the
// presses it reads and plays "select.wav" for a move or a confirm and
// "cancel.wav" for a cancel.
#pragma once

#include "entity-world/registry.hpp"
#include "player/pause-menu-selections.hpp"

#include <cstdint>
#include <optional>

namespace zvz {

struct MenuInputResult {
    enum class Kind : uint8_t { none, moved, cancelled, confirmed };

    Kind kind = Kind::none;
    uint64_t index = 0; // where a list moved to
    GridCursor cursor;  // where a grid moved to

    static constexpr MenuInputResult movedTo(uint64_t index) { return {Kind::moved, index, {}}; }
    static constexpr MenuInputResult movedToCell(GridCursor cell) { return {Kind::moved, 0, cell}; }
    static constexpr MenuInputResult of(Kind kind) { return {kind, 0, {}}; }

    friend bool operator==(const MenuInputResult&, const MenuInputResult&) = default;
};

namespace Menu {

// A list of `count` items. Reads menuConfirm, menuCancel, menuUp and menuDown,
// all four, whatever follows. An empty list only cancels. Otherwise the first
// of up, down, cancel and confirm that was pressed decides: up and down move
// with wrap-around (without a selection, up goes to the last item and down
// to the first).
MenuInputResult handleListInput(Registry& registry, uint64_t count, std::optional<uint64_t> selection);

// The Usable Items grid, whose one cell is the health potion's: any direction
// moves the cursor to (0, 0); else cancel, else confirm.
MenuInputResult handleGridInput(Registry& registry, std::optional<GridCursor> cursor);

} // namespace Menu

} // namespace zvz
