// Moving through menus with the menu commands, in a hidden window with the
// (null) audio device, so the sounds of a move, a confirm and a cancel can
// be heard.
#include "entity-world/input-state.hpp"
#include "interface/menu-sounds.hpp"
#include "player/menu-input.hpp"
#include "support/loaded-project.hpp"
#include "support/temporary-directory.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvz {
namespace {

using Kind = MenuInputResult::Kind;

// The window is tiny because nothing is drawn; the audio device is needed so the menu sounds can
// play.
[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "menu input"));

class MenuInput : public testing::Test {
  protected:
    void SetUp() override {
        // Both checks are asserted up front, because the sound checks below are meaningless
        // without an audio device.
        ASSERT_TRUE(IsWindowReady() && IsAudioDeviceReady()) << "needs a display (Xvfb) and an audio device";
        // InputState is set before the assets load and before each case, since the menu handlers
        // read and clear its presses.
        registry.setContext(InputState{});
        ASSERT_TRUE(test::loadProjectAssets(registry, test::menuProject(), directory.root()));
        test::holdMenuSounds(registry);
        // The menu sounds are stopped before each test so that a case starts with none playing.
        test::stopMenuSounds(registry);
    }
    void TearDown() override {
        test::stopMenuSounds(registry);
        test::releaseProjectAssets(registry);
    }

    TemporaryDirectory directory;
    Registry registry;
};

// Each case presses actions, runs the list handler once and checks the result and the sound
// played. Wrap-around: up from 0 of 3 goes to 2, down from 2 goes to 0. With no selection, up goes
// to the last item and down to the first. Direction beats cancel, and cancel beats confirm.
TEST_F(MenuInput, ListInputMovesWithWrapAroundAndConsumesAllFourPresses) {
    struct Case {
        std::string name;
        std::vector<GameAction> pressed;
        uint64_t count;
        std::optional<uint64_t> selection;
        MenuInputResult expected;
        std::string_view sound;
    };
    const std::vector<Case> cases{
        {"up from the first", {GameAction::up}, 3, 0, MenuInputResult::movedTo(2), "select.wav"},
        {"down from the last", {GameAction::down}, 3, 2, MenuInputResult::movedTo(0), "select.wav"},
        {"up without selection",
         {GameAction::up},
         3,
         std::nullopt,
         MenuInputResult::movedTo(2),
         "select.wav"},
        {"down without selection",
         {GameAction::down},
         3,
         std::nullopt,
         MenuInputResult::movedTo(0),
         "select.wav"},
        {"up wins",
         {GameAction::down, GameAction::faceDown, GameAction::up},
         3,
         1,
         MenuInputResult::movedTo(0),
         "select.wav"},
        {"cancel before confirm",
         {GameAction::faceRight, GameAction::faceDown},
         3,
         1,
         MenuInputResult::of(Kind::cancelled),
         "cancel.wav"},
        {"confirm", {GameAction::faceRight}, 3, 1, MenuInputResult::of(Kind::confirmed), "select.wav"},
        {"nothing", {GameAction::left}, 3, 1, {}, "none"},
        {"empty list cancels",
         {GameAction::faceDown},
         0,
         std::nullopt,
         MenuInputResult::of(Kind::cancelled),
         "cancel.wav"},
        {"empty list moves nowhere", {GameAction::up, GameAction::faceRight}, 0, std::nullopt, {}, "none"},
    };
    for (const Case& c : cases) {
        test::pressActions(registry, c.pressed);
        // A case that wants no move and no sound expects an empty result and the sound name
        // "none".
        EXPECT_EQ(Menu::handleListInput(registry, c.count, c.selection), c.expected) << c.name;
        EXPECT_EQ(test::menuSoundPlayed(registry), c.sound) << c.name;
        // Movement, confirm and cancel presses are all consumed by the handler, even when a
        // higher-priority press wins or the list is empty.
        for (const GameAction action :
             {GameAction::faceRight, GameAction::faceDown, GameAction::up, GameAction::down}) {
            EXPECT_FALSE(Input::isPressed(registry.context<InputState>(), action)) << c.name;
        }
        // Clearing the presses keeps one case's leftover presses out of the next.
        registry.context<InputState>().pressed = {};
    }
}

// The grid has a single cell, (0, 0), so every direction lands the cursor there, even from that
// cell itself. As in lists, a direction beats cancel and cancel beats confirm, and faceUp does
// nothing.
TEST_F(MenuInput, GridInputPutsTheCursorOnThePotion) {
    struct Case {
        std::string name;
        std::vector<GameAction> pressed;
        std::optional<GridCursor> cursor;
        MenuInputResult expected;
        std::string_view sound;
    };
    const std::vector<Case> cases{
        {"left", {GameAction::left}, std::nullopt, MenuInputResult::movedToCell({0, 0}), "select.wav"},
        {"down from the cell",
         {GameAction::down},
         GridCursor{0, 0},
         MenuInputResult::movedToCell({0, 0}),
         "select.wav"},
        {"direction before cancel",
         {GameAction::faceDown, GameAction::right},
         std::nullopt,
         MenuInputResult::movedToCell({0, 0}),
         "select.wav"},
        {"cancel",
         {GameAction::faceDown, GameAction::faceRight},
         std::nullopt,
         MenuInputResult::of(Kind::cancelled),
         "cancel.wav"},
        {"confirm",
         {GameAction::faceRight},
         GridCursor{0, 0},
         MenuInputResult::of(Kind::confirmed),
         "select.wav"},
        {"nothing", {GameAction::faceUp}, std::nullopt, {}, "none"},
    };
    for (const Case& c : cases) {
        test::pressActions(registry, c.pressed);
        EXPECT_EQ(Menu::handleGridInput(registry, c.cursor), c.expected) << c.name;
        EXPECT_EQ(test::menuSoundPlayed(registry), c.sound) << c.name;
        // Only the pressed actions are reset between cases; the sound check relies on the handler
        // having started the case's sound.
        registry.context<InputState>().pressed = {};
    }
}

} // namespace
} // namespace zvz
