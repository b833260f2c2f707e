// The pause menu on a game booted in a hidden window with the (null) audio
// device: the `menu` command and the menu commands are set as latched
// actions and the frames run as the frame loop runs them. The menu sounds
// are held (menu-sounds.hpp), so a sound that was started is still playing
// when a check looks.
#include "actor/health.hpp"
#include "actor/notification.hpp"
#include "app/context-records.hpp"
#include "assets/asset-lookup.hpp"
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "interface/item-icon.hpp"
#include "interface/menu-sounds.hpp"
#include "interface/pause-menu-drawing.hpp"
#include "interface/pause-menu.hpp"
#include "interface/ui-drawing.hpp"
#include "physics/physics-world.hpp"
#include "player/menu-input.hpp"
#include "player/player-component.hpp"
#include "quests/quest-states.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "state-machine/dying.hpp"
#include "support/captured-log.hpp"
#include "support/loaded-project.hpp"
#include "support/offscreen-frame.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"

#include <array>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <raylib.h>
#include <span>
#include <string_view>
#include <vector>

namespace zvz {
namespace {

using test::OffscreenFrame;
using test::Picture;

// Registered at static initialisation so the hidden 1920 x 1080 window and the audio device exist
// before any fixture's SetUp checks them; the pointer is never read, only kept to force the
// registration.
[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "pause menu"));

class PauseMenuTest : public testing::Test {
  protected:
    // Order matters: context records before the assets are loaded, the physics world before the
    // player's body is added, and the sounds are held only once the loaded project can name them.
    void SetUp() override {
        ASSERT_TRUE(IsWindowReady() && IsAudioDeviceReady()) << "needs a display (Xvfb) and an audio device";
        registerContextRecords(game);
        ASSERT_TRUE(test::loadProjectAssets(registry, test::menuProject(), directory.root() / "project"));
        PhysicsWorld::create(registry, {640, 320});
        registerPlayerHooks(registry);
        // The player gets health and a body in the physics world as well as its component, so the
        // world step and the hooks have a whole player to act on.
        game.player = registry.createWithComponent(PlayerComponent{});
        registry.add(game.player, HealthComponent{.health = 5, .maxHealth = 5});
        registry.context<PhysicsWorld>().addBody(game.player, {-200, -100}, 1.0f,
                                                 BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});
        // Each test saves into its own temporary directory, so an existing file never makes a save
        // look written; the failed-save test points this elsewhere.
        game.savePath = (directory.root() / "savefile.save").string();
        test::holdMenuSounds(registry);
        // Clears anything started while loading, so the first soundPlayed check sees only what the
        // test itself caused.
        stopSounds();
    }
    void TearDown() override {
        stopSounds();
        test::releaseProjectAssets(registry);
    }

    // The presses stay latched in InputState until a frame's menu or step code reads them.
    void press(std::initializer_list<GameAction> actions) {
        test::pressActions(registry, {actions.begin(), actions.size()});
    }
    // One frame at 100 frames a second, as the frame loop runs it: the
    // pre-update (the menu while it is open), then a step when one is due.
    void frame() {
        // advanceFrame gets the absolute frame time and the 0.01 s delta, so frameStart must grow
        // by exactly the delta each call.
        frameStart += 0.01;
        game.advanceFrame(frameStart, 0.01f);
    }
    // Frames until a world step has run: a closed menu reads its key in the step.
    void stepFrame() {
        // fixedClock moves only when a world step runs; comparing it with its value before tells
        // whether a step has happened.
        const double before = game.fixedClock;
        // At most three frames, so a paused game, whose clock never moves, still returns; callers
        // then assert what they need.
        for (int i = 0; i < 3 && game.fixedClock == before; ++i) {
            frame();
        }
    }
    void openMenu(PauseMenuTab tab) {
        // The tab is set before opening, so the menu opens on it rather than on whichever tab was
        // stored.
        player().menuTab = static_cast<uint8_t>(tab);
        press({GameAction::start});
        stepFrame();
        ASSERT_TRUE(player().menuOpen);
        // Drops the opening "menu.wav", so later sound checks see only what the menu commands
        // play.
        stopSounds();
    }

    void stopSounds() { test::stopMenuSounds(registry); }
    // Also stops all three sounds, so each call reports only what played since the previous call
    // or stop.
    std::string_view soundPlayed() { return test::menuSoundPlayed(registry); }

    InputState& input() { return registry.context<InputState>(); }
    PlayerComponent& player() { return registry.get<PlayerComponent>(game.player); }
    PauseMenuSelections& selections() { return player().menuSelections; }
    QuestStates& quests() { return registry.context<QuestStates>(); }
    // The quest is accepted at the default step, which is enough for it to be listed.
    void acceptQuest(QuestKey key) {
        QuestState state;
        state.isAccepted = true;
        quests().quests.put(key, state);
    }

    TemporaryDirectory directory;
    Game game;
    Registry& registry = game.registry;
    double frameStart = 0.0;
};

TEST_F(PauseMenuTest, MenuOpensWithItsSoundHoldsTheWorldAndClosesSilently) {
    // A first step runs before the menu is opened, so the check after closing compares against a
    // clock that has already stepped.
    stepFrame();
    press({GameAction::start});
    stepFrame();
    EXPECT_TRUE(player().menuOpen);
    EXPECT_TRUE(game.paused);
    EXPECT_EQ(soundPlayed(), "menu.wav");

    const double stoodAt = game.fixedClock;
    // A hundred frames, a whole second at 0.01 s each, without the world clock moving while the
    // menu is open.
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(game.fixedClock, stoodAt);

    press({GameAction::start});
    // One frame is enough to close: the open menu reads its key in the pre-update, not in a step.
    frame();
    EXPECT_FALSE(player().menuOpen);
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(soundPlayed(), "none");
    // Once closed, the next step runs again and the clock passes where it stood.
    stepFrame();
    EXPECT_GT(game.fixedClock, stoodAt);
}

TEST_F(PauseMenuTest, TabsSwitchWithTheShouldersWithoutWrapping) {
    openMenu(PauseMenuTab::questLog);
    const auto after = [&](std::initializer_list<GameAction> actions) {
        press(actions);
        frame();
        return pauseMenuTab(player().menuTab);
    };
    // questLog is next to systemMenu on the right; a second right shoulder stays on systemMenu
    // instead of wrapping.
    EXPECT_EQ(after({GameAction::rightShoulder}), PauseMenuTab::systemMenu);
    EXPECT_EQ(after({GameAction::rightShoulder}), PauseMenuTab::systemMenu);
    // Five left steps from systemMenu reach ingredients, so there are six tabs with ingredients
    // first.
    for (int i = 0; i < 5; ++i) {
        after({GameAction::leftShoulder});
    }
    EXPECT_EQ(pauseMenuTab(player().menuTab), PauseMenuTab::ingredients);
    EXPECT_EQ(after({GameAction::leftShoulder}), PauseMenuTab::ingredients);
    player().menuTab = static_cast<uint8_t>(PauseMenuTab::upgrades);
    // Both shoulders latched in one frame leave the tab where it was.
    EXPECT_EQ(after({GameAction::leftShoulder, GameAction::rightShoulder}), PauseMenuTab::upgrades);
    EXPECT_EQ(soundPlayed(), "none");
    EXPECT_TRUE(player().menuOpen);
}

TEST_F(PauseMenuTest, ConfirmingThePotionSelectsItAndTheMenuStaysOpen) {
    openMenu(PauseMenuTab::usableItems);
    press({GameAction::faceRight});
    frame();
    // Confirming before any cursor exists selects nothing.
    EXPECT_FALSE(player().inventory.selectedUsableItem.has_value()); // no cursor yet
    press({GameAction::right});
    frame();
    EXPECT_EQ(selections().usableItemsCursor, (GridCursor{0, 0}));
    press({GameAction::faceRight});
    frame();
    EXPECT_EQ(player().inventory.selectedUsableItem, UsableItem::healthPotion);
    EXPECT_TRUE(player().menuOpen);

    // The slot from tile (8, 3): a white frame 8 wide round it, the yellow cursor 6.4 inside.
    OffscreenFrame offscreen;
    const Picture picture = offscreen.draw([&] { drawPauseMenu(game); });
    // x 514 lies inside the 8-pixel white frame that starts at 8 x 64 = 512; x 521 is past it, on
    // the yellow cursor line.
    EXPECT_EQ(picture.at(514, 250), (Color{255, 255, 255, 255}));
    EXPECT_EQ(picture.at(521, 250), (Color{253, 249, 0, 255}));

    // faceDown cancels: it closes the menu and plays the cancel sound.
    press({GameAction::faceDown});
    frame();
    EXPECT_FALSE(player().menuOpen);
    EXPECT_EQ(soundPlayed(), "cancel.wav");
}

TEST_F(PauseMenuTest, SaveWritesAFileTheReaderReadsBackAndClosesTheMenu) {
    // Seven differs from the fixture's five, so reading it back proves the save took the player's
    // current value.
    registry.get<HealthComponent>(game.player).maxHealth = 7;
    openMenu(PauseMenuTab::systemMenu);
    press({GameAction::faceRight});
    frame();
    EXPECT_TRUE(player().menuOpen) << "confirm without a selection does nothing";
    EXPECT_FALSE(std::filesystem::exists(game.savePath));

    // From no selection, the first down selects entry 0 and the second entry 1, the save.
    press({GameAction::down});
    frame();
    press({GameAction::down});
    frame();
    EXPECT_EQ(selections().systemMenuSelection, 1u);
    press({GameAction::faceRight});
    frame();
    EXPECT_FALSE(player().menuOpen);
    EXPECT_FALSE(game.paused);
    const Result<SaveData> saved = readSaveFile(game.savePath);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->maxHealth, 7u);
    ASSERT_TRUE(game.saves.latestSave.has_value());
    // The game keeps the data it wrote, equal to what the reader parses from the file.
    EXPECT_EQ(*game.saves.latestSave, *saved);
}

TEST_F(PauseMenuTest, AFailedSaveIsLoggedShownAndStillClosesTheMenu) {
    // The directory is never created, so writing the save fails.
    game.savePath = (directory.root() / "missing-directory" / "savefile.save").string();
    openMenu(PauseMenuTab::systemMenu);
    selections().systemMenuSelection = 1;
    press({GameAction::faceRight});
    const std::string log = test::capturedLog([&] { frame(); });
    EXPECT_THAT(log, testing::HasSubstr("error: Could not save savefile: error."));
    EXPECT_FALSE(player().menuOpen);
    // Shown on the game clock, which the menu held still.
    TypedStorage<Notification>& notices = game.registry.storageFor<Notification>();
    ASSERT_EQ(notices.set().size(), 1u);
    const Entity notice = notices.set().dense().front();
    EXPECT_EQ(notices.valueOf(notice).text, failedSaveNotice);
    // The menu held the game clock still, so the notice's end time is exactly the current clock
    // plus the lifetime.
    EXPECT_EQ(game.registry.get<DeathComponent>(notice).until, game.fixedClock + notificationLifetime);
}

TEST_F(PauseMenuTest, QuitAsksTheLoopToEndAndLeavesTheMenuOpen) {
    openMenu(PauseMenuTab::systemMenu);
    // Entry 2 is quit; entry 0, used below, is resume.
    selections().systemMenuSelection = 2;
    press({GameAction::faceRight});
    frame();
    EXPECT_TRUE(game.quitRequested);
    EXPECT_TRUE(player().menuOpen);

    selections().systemMenuSelection = 0;
    press({GameAction::faceRight});
    frame();
    EXPECT_FALSE(player().menuOpen) << "Resume closes it";
}

TEST_F(PauseMenuTest, QuestLogListsOpenQuestsAndShowsDetailsOfTheConfirmedOne) {
    openMenu(PauseMenuTab::questLog);
    EXPECT_TRUE(listedQuests(quests()).empty());
    press({GameAction::faceRight});
    frame();
    EXPECT_FALSE(selections().showQuestDetails);
    // With no quests listed, confirming opens no details and plays nothing.
    EXPECT_EQ(soundPlayed(), "none");

    acceptQuest(QuestKey::gatherGems);
    acceptQuest(QuestKey::wait10Seconds);
    ASSERT_EQ(listedQuests(quests()).size(), 2u);
    // From no selection, up lands on the last listed quest, index 1.
    press({GameAction::up});
    frame();
    EXPECT_EQ(selections().questLogSelection, 1u);
    press({GameAction::faceRight});
    frame();
    EXPECT_TRUE(selections().showQuestDetails);
    EXPECT_EQ(selections().questDetailsIndex, 1u);
    // Drops the confirm's sound so the silent return below can be checked.
    stopSounds();

    // In the details only cancel counts: back to the list, silently, the selection kept.
    press({GameAction::down});
    // Moving is ignored while the details are shown.
    frame();
    EXPECT_TRUE(selections().showQuestDetails);
    press({GameAction::faceDown});
    frame();
    EXPECT_FALSE(selections().showQuestDetails);
    EXPECT_TRUE(player().menuOpen);
    EXPECT_EQ(selections().questLogSelection, 1u);
    EXPECT_EQ(soundPlayed(), "none");

    // A second cancel, now in the list, closes the menu with the cancel sound.
    press({GameAction::faceDown});
    frame();
    EXPECT_FALSE(player().menuOpen);
    EXPECT_EQ(soundPlayed(), "cancel.wav");
}

TEST_F(PauseMenuTest, ReopeningAfterAListedQuestCompletedStaysInsideTheList) {
    acceptQuest(QuestKey::gatherGems);
    acceptQuest(QuestKey::wait10Seconds);
    openMenu(PauseMenuTab::questLog);
    selections().questLogSelection = 1;
    press({GameAction::faceRight});
    frame();
    ASSERT_TRUE(selections().showQuestDetails);
    press({GameAction::start});
    frame();
    ASSERT_FALSE(player().menuOpen);

    // While the menu is closed the second listed quest is completed.
    quests().quests.put(QuestKey::wait10Seconds, QuestState{{}, true, true});
    OffscreenFrame offscreen;
    press({GameAction::start});
    stepFrame();
    ASSERT_TRUE(player().menuOpen);
    // Drawing runs with the stored selection 1 against a list of one quest; afterwards the details
    // are off and the selection is back to 0.
    static_cast<void>(offscreen.draw([&] { drawPauseMenu(game); }));
    EXPECT_FALSE(selections().showQuestDetails);
    EXPECT_EQ(selections().questLogSelection, 0u);

    // Completing the last one leaves nothing to select.
    quests().quests.put(QuestKey::gatherGems, QuestState{{}, true, true});
    // One open-menu frame with an empty list clears the selection.
    frame();
    EXPECT_FALSE(selections().questLogSelection.has_value());
    // Confirming with nothing selected must not open details, checked after a draw as well.
    press({GameAction::faceRight});
    frame();
    static_cast<void>(offscreen.draw([&] { drawPauseMenu(game); }));
    EXPECT_FALSE(selections().showQuestDetails);
}

TEST_F(PauseMenuTest, ReopeningReturnsToTheLastTabAndSelections) {
    openMenu(PauseMenuTab::systemMenu);
    press({GameAction::down});
    // From no selection, down selects entry 0; reopening must keep it along with the tab.
    frame();
    press({GameAction::start});
    frame();
    ASSERT_FALSE(player().menuOpen);
    press({GameAction::start});
    stepFrame();
    EXPECT_TRUE(player().menuOpen);
    EXPECT_EQ(pauseMenuTab(player().menuTab), PauseMenuTab::systemMenu);
    EXPECT_EQ(selections().systemMenuSelection, 0u);
}

// The raspberry slot, empty, is its panel alone.
TEST_F(PauseMenuTest, IngredientsShowTheirCountRightAlignedAndEmptySlotsBare) {
    player().inventory.ingredients[0].amount = 12;
    OffscreenFrame offscreen;
    const Picture tab = offscreen.draw([&] { drawIngredients(registry, player().inventory); });
    // Slot 0 spans tiles (8, 3) to (10, 5): "12" at ((10 - 0.75 - 1) x 64, (5 - 0.75) x 64).
    const Picture reference = offscreen.draw([&] {
        drawTextBox(registry, {10, 1}, "Ingredients", tabTitleStyle);
        drawItemSlot(registry, itemIcon(ItemCategory::ingredients, 0, registry), 12, 0, SlotOptions{});
        drawUiText(registry, "12", {528, 272}, uiFontSize, uiTextColor);
        // The second, empty slot is its bare panel, with no picture and no count.
        drawPanel(registry, {10, 3}, {12, 5});
    });
    EXPECT_TRUE(tab.sameIn(reference, 0, 0, 1920, 1080));
    // Some pixels of "12" must be lit, so the match above cannot come from two blank frames.
    EXPECT_GT(tab.countLit(528, 272, 60, 32), 0);
}

TEST(PauseMenuTabDeathTest, ACorruptStoredTabIsFatal) {
    // Six tabs take the stored values 0 to 5, so 6 is the first value outside them.
    EXPECT_DEATH(pauseMenuTab(6), "panic: switch on corrupt value");
}

} // namespace
} // namespace zvz
