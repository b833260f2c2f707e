/*
 * Handles pause menu input. PauseMenu::update toggles the menu on a menu press and keeps
 * game.paused equal to menuOpen. While the menu is open, it switches tabs before running the
 * active tab's handler, so the handler acts on the new tab. Each handler turns the shared Menu
 * navigation result into a close decision through closesAfter, and a true result clears both
 * menuOpen and paused. The System Menu's entries map by index to a table of actions. The save and
 * quit actions reach the Game through a Game pointer kept in the registry context.
 */
#include "interface/pause-menu.hpp"

#include "assets/asset-lookup.hpp"
#include "entity-world/input-state.hpp"
#include "platform/panic.hpp"
#include "player/menu-input.hpp"
#include "player/player-component.hpp"
#include "save/save-file-writer.hpp"

#include <array>
#include <string_view>

namespace zvz {
namespace {

using Kind = MenuInputResult::Kind;

constexpr std::string_view openSound = "menu.wav";

// The System Menu's entries, in their order: each returns whether the menu closes.
bool resume(Registry& registry) {
    static_cast<void>(registry);
    return true;
}

bool save(Registry& registry) {
    Game& game = *registry.context<Game*>();
    // A failure is logged and shown by the save itself; the menu closes either way.
    saveGame(registry, game.player, game.saves, game.savePath, game.deviceClock(), game.fixedClock);
    return true;
}

bool quit(Registry& registry) {
    // The main loop ends after this frame; the menu stays open until then.
    registry.context<Game*>()->quitRequested = true;
    return false;
}

using SystemMenuAction = bool (*)(Registry&);
// The index of a System Menu selection picks both the label drawn (Resume, Save, Quit) and the
// action run here, so the two orders must match.
constexpr std::array<SystemMenuAction, 3> systemMenuActions{resume, save, quit};

// What every tab does with a navigation result: a move is kept by `keep`, a
// cancel closes the menu, a confirm runs `confirm`, which says whether the
// menu closes; nothing happens without a press.
template <class Keep, class Confirm>
bool closesAfter(const MenuInputResult& result, Keep keep, Confirm confirm) {
    switch (result.kind) {
    case Kind::moved:
        keep(result);
        return false;
    case Kind::cancelled:
        return true;
    case Kind::confirmed:
        return confirm();
    case Kind::none:
        break;
    }
    // A result of none, or any kind not listed, leaves the menu open.
    return false;
}

// The Ingredients, Upgrades and Quest Items tabs only show: cancel closes them.
bool handleShowingTab(Registry& registry) {
    // An empty list with no selection: only a cancel has an effect.
    return Menu::handleListInput(registry, 0, std::nullopt).kind == Kind::cancelled;
}

} // namespace

PauseMenuTab pauseMenuTab(uint8_t stored) {
    // A stored value above lastPauseMenuTab panics instead of being cast to a tab that no case
    // handles.
    if (stored > lastPauseMenuTab) {
        panic("switch on corrupt value");
    }
    return static_cast<PauseMenuTab>(stored);
}

PlayerComponent& menuPlayer(Registry& registry) {
    TypedStorage<PlayerComponent>& players = registry.storageFor<PlayerComponent>();
    if (players.set().size() == 0) {
        panicUnreachable();
    }
    return players.valueOf(players.set().dense().front());
}

void clampQuestLog(PauseMenuSelections& selections, uint64_t listedCount) {
    // Example: selection 4 with 3 listed moves to 2; with 0 listed the selection goes. An open
    // details index of 3 with 3 listed is closed and reset to 0.
    if (selections.questLogSelection && *selections.questLogSelection >= listedCount) {
        selections.questLogSelection =
            listedCount == 0 ? std::nullopt : std::optional<uint64_t>(listedCount - 1);
    }
    if (selections.questDetailsIndex >= listedCount) {
        selections.showQuestDetails = false;
        selections.questDetailsIndex = 0;
    }
}

namespace PauseMenu {

void update(Game& game) {
    Registry& registry = game.registry;
    PlayerComponent& player = registry.get<PlayerComponent>(game.player);
    InputState& input = registry.context<InputState>();
    if (Input::takePressed(input, input.bindings.menu)) {
        if (!player.menuOpen) {
            // The sound plays only when the menu opens.
            playSound(registry, openSound);
        }
        player.menuOpen = !player.menuOpen;
        game.paused = player.menuOpen;
    }
    if (!player.menuOpen) {
        return;
    }

    // Runs before the tab's handler, so input this frame reaches the tab just switched to.
    switchTab(registry);
    PauseMenuSelections& selections = player.menuSelections;
    bool close = false;
    switch (pauseMenuTab(player.menuTab)) {
    case PauseMenuTab::ingredients:
    case PauseMenuTab::upgrades:
    case PauseMenuTab::questItems:
        close = handleShowingTab(registry);
        break;
    case PauseMenuTab::usableItems:
        close = UsableItems::handleInput(registry, selections, player.inventory);
        break;
    case PauseMenuTab::questLog:
        close = QuestLog::handleInput(registry, selections);
        break;
    case PauseMenuTab::systemMenu:
        close = SystemMenu::handleInput(registry, selections);
        break;
    }
    if (close) {
        player.menuOpen = false;
        game.paused = false;
    }
}

void switchTab(Registry& registry) {
    InputState& input = registry.context<InputState>();
    // Both presses are read every frame. Previous is applied first, then next, so pressing both on
    // tab 2 ends on tab 2, while on tab 0 the first is ignored and the tab moves to 1.
    const bool previous = Input::takePressed(input, input.bindings.previousTab);
    const bool next = Input::takePressed(input, input.bindings.nextTab);
    PlayerComponent& player = menuPlayer(registry);
    uint8_t tab = static_cast<uint8_t>(pauseMenuTab(player.menuTab));
    if (previous && tab > 0) {
        --tab;
    }
    if (next && tab < lastPauseMenuTab) {
        ++tab;
    }
    player.menuTab = tab;
}

} // namespace PauseMenu

namespace UsableItems {

bool handleInput(Registry& registry, PauseMenuSelections& selections, Inventory& inventory) {
    return closesAfter(
        Menu::handleGridInput(registry, selections.usableItemsCursor),
        [&](const MenuInputResult& moved) { selections.usableItemsCursor = moved.cursor; },
        [&] {
            // Two cells a row; the health potion's is the only one.
            if (const std::optional<GridCursor> cursor = selections.usableItemsCursor;
                cursor && cursor->row * 2 + cursor->column == 0) {
                inventory.selectedUsableItem = UsableItem::healthPotion;
            }
            // Confirming never closes the menu.
            return false;
        });
}

} // namespace UsableItems

namespace QuestLog {

bool handleInput(Registry& registry, PauseMenuSelections& selections) {
    const uint64_t listedCount = listedQuests(registry.context<QuestStates>()).size();
    // Clamped before any use, so a shrunken list cannot leave the selection or details pointing
    // past its end.
    clampQuestLog(selections, listedCount);
    // In the details view only a cancel acts: it returns to the list, and the menu stays open.
    if (selections.showQuestDetails) {
        InputState& input = registry.context<InputState>();
        if (Input::takePressed(input, input.bindings.menuCancel)) {
            selections.showQuestDetails = false;
            selections.questDetailsIndex = 0;
        }
        return false;
    }
    return closesAfter(
        Menu::handleListInput(registry, listedCount, selections.questLogSelection),
        [&](const MenuInputResult& moved) { selections.questLogSelection = moved.index; },
        [&] {
            // A confirm with no selection leaves details closed; with one, that row's details
            // open.
            selections.questDetailsIndex = selections.questLogSelection.value_or(0);
            selections.showQuestDetails = selections.questLogSelection.has_value();
            return false;
        });
}

} // namespace QuestLog

namespace SystemMenu {

bool handleInput(Registry& registry, PauseMenuSelections& selections) {
    return closesAfter(
        Menu::handleListInput(registry, systemMenuActions.size(), selections.systemMenuSelection),
        [&](const MenuInputResult& moved) { selections.systemMenuSelection = moved.index; },
        [&] {
            const std::optional<uint64_t> entry = selections.systemMenuSelection;
            // An entry outside the table runs nothing and keeps the menu open. Otherwise the
            // action's return value decides whether it closes.
            return entry && *entry < systemMenuActions.size() && systemMenuActions[*entry](registry);
        });
}

} // namespace SystemMenu

} // namespace zvz
