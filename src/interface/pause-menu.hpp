// The pause menu: the `menu` command opens and closes it; while it is open
// the world stands still and the frame shows only its active tab. Six tabs
// in a fixed order, switched with previousTab and nextTab without wrapping:
// Ingredients, Usable Items, Upgrades, Quest Items, Quest Log and the System
// Menu, which resumes, saves and quits. Its state lives in the player's
// record, so the last tab and selections come back on the next opening.
#pragma once

#include "game/game.hpp"
#include "player/pause-menu-selections.hpp"
#include "player/progress.hpp"
#include "quests/listed-quests.hpp"

#include <cstdint>

namespace zvz {

struct PlayerComponent;

// The stored tab as a tab; 6 and 7 are corrupt (fatal).
PauseMenuTab pauseMenuTab(uint8_t stored);

// The player the menu belongs to: the first of the PlayerComponent storage.
PlayerComponent& menuPlayer(Registry& registry);

namespace PauseMenu {

// Toggles the menu on a `menu` press ("menu.wav" when it opens; closing is
// silent), then, while open, switches tabs and runs the active tab's input.
// Run by the world step while the menu is closed and by every frame's
// pre-update while it is open.
void update(Game& game);

void switchTab(Registry& registry);

} // namespace PauseMenu

// Keeps the Quest Log's remembered selection and details inside a list that
// may have shrunk since they were stored (a listed quest completed while the
// menu was closed): the selection moves to the last quest or goes, details
// of a quest no longer listed are closed.
void clampQuestLog(PauseMenuSelections& selections, uint64_t listedCount);

// The tabs with input of their own; each returns whether the menu closes.
namespace UsableItems {
bool handleInput(Registry& registry, PauseMenuSelections& selections, Inventory& inventory);
}
namespace QuestLog {
bool handleInput(Registry& registry, PauseMenuSelections& selections);
}
namespace SystemMenu {
bool handleInput(Registry& registry, PauseMenuSelections& selections);
}

} // namespace zvz
