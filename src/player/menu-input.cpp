#include "player/menu-input.hpp"

#include "entity-world/input-state.hpp"
#include "player/player-sound.hpp"

namespace zvz::Menu {
namespace {

using Kind = MenuInputResult::Kind;

constexpr std::string_view selectSound = "select.wav";
constexpr std::string_view cancelSound = "cancel.wav";

// The menu commands' presses, each read and consumed.
struct MenuPresses {
    bool confirm = false;
    bool cancel = false;
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

// The list reads four commands, the grid also left and right; a command not
// read keeps its press for whoever reads it next.
MenuPresses takeMenuPresses(Registry& registry, bool withSides) {
    InputState& input = registry.context<InputState>();
    const InputBindings& bindings = input.bindings;
    MenuPresses presses;
    presses.confirm = Input::takePressed(input, bindings.menuConfirm);
    presses.cancel = Input::takePressed(input, bindings.menuCancel);
    presses.up = Input::takePressed(input, bindings.menuUp);
    if (withSides) {
        presses.left = Input::takePressed(input, bindings.menuLeft);
        presses.right = Input::takePressed(input, bindings.menuRight);
    }
    presses.down = Input::takePressed(input, bindings.menuDown);
    return presses;
}

// Through the assets' hooks, as the player's other sounds, so that a world
// without loaded sounds can hear which one a menu played.
MenuInputResult withSound(Registry& registry, std::string_view sound, MenuInputResult result) {
    Player::playSound(registry, sound);
    return result;
}

// After the moves: a cancel wins over a confirm.
MenuInputResult cancelOrConfirm(Registry& registry, const MenuPresses& presses) {
    if (presses.cancel) {
        return withSound(registry, cancelSound, MenuInputResult::of(Kind::cancelled));
    }
    if (presses.confirm) {
        return withSound(registry, selectSound, MenuInputResult::of(Kind::confirmed));
    }
    return {};
}

} // namespace

MenuInputResult handleListInput(Registry& registry, uint64_t count, std::optional<uint64_t> selection) {
    const MenuPresses presses = takeMenuPresses(registry, false);
    if (count == 0) {
        return presses.cancel ? withSound(registry, cancelSound, MenuInputResult::of(Kind::cancelled))
                              : MenuInputResult{};
    }
    if (presses.up) {
        const uint64_t index = selection ? (*selection + count - 1) % count : count - 1;
        return withSound(registry, selectSound, MenuInputResult::movedTo(index));
    }
    if (presses.down) {
        const uint64_t index = selection ? (*selection + 1) % count : 0;
        return withSound(registry, selectSound, MenuInputResult::movedTo(index));
    }
    return cancelOrConfirm(registry, presses);
}

MenuInputResult handleGridInput(Registry& registry, std::optional<GridCursor> cursor) {
    // One cell: wherever the cursor was, any direction lands on it.
    static_cast<void>(cursor);
    const MenuPresses presses = takeMenuPresses(registry, true);
    if (presses.up || presses.down || presses.left || presses.right) {
        return withSound(registry, selectSound, MenuInputResult::movedToCell(GridCursor{0, 0}));
    }
    return cancelOrConfirm(registry, presses);
}

} // namespace zvz::Menu
