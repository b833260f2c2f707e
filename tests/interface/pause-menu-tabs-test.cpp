// The pause menu's tabs as the frame draws them while the menu is open, off
// screen and checked pixel by pixel. Each item and upgrade picture of this
// project stands on a sheet cell of its own colour, so a slot that shows the
// wrong picture, or a picture it should not show, is seen. The program's
// environment (pause-menu-test.cpp) opens the hidden window and the audio
// device.
#include "app/context-records.hpp"
#include "game/game.hpp"
#include "interface/pause-menu-drawing.hpp"
#include "interface/ui-drawing.hpp"
#include "player/player-component.hpp"
#include "quests/quest-states.hpp"
#include "quests/quest.hpp"
#include "support/loaded-project.hpp"
#include "support/offscreen-frame.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz {
namespace {

using test::OffscreenFrame;
using test::Picture;

constexpr Color tabBlack{0, 0, 0, 255};
// The interface sheet, of one colour: a 2 x 2 slot is four frame tiles of it.
constexpr Color tabPanelColour{40, 200, 90, 255};

struct IconCell {
    std::string_view sheet;
    int column; // of the 16 x 16 cells along the sheet's one row
    Color colour;
};

constexpr IconCell blueberryCell{"blueberry", 1, {20, 20, 240, 255}};
constexpr IconCell raspberryCell{"raspberry", 2, {240, 20, 20, 255}};
constexpr IconCell potionCell{"healthPotion", 3, {240, 20, 240, 255}};
constexpr IconCell keyCell{"wizardKey", 4, {240, 240, 20, 255}};
constexpr IconCell lensCell{"upgrade-lens", 5, {20, 240, 240, 255}};
constexpr IconCell doubleJumpCell{"upgradeDoubleJump", 6, {240, 140, 20, 255}};
constexpr IconCell fireCell{"fire", 7, {140, 20, 240, 255}};
constexpr std::array<IconCell, 7> iconCells{blueberryCell, raspberryCell, potionCell, keyCell,
                                            lensCell,      doubleJumpCell, fireCell};

std::string everyGridPosMoved(std::string text, int column) {
    const std::string from = R"("gridPos": [0, 0])";
    const std::string to = "\"gridPos\": [" + std::to_string(column) + ", 0]";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TestProject distinctIconProject() {
    TestProject project = minimalProject();
    Image sheet = GenImageColor(16 * 8, 16, Color{90, 90, 90, 255});
    for (const IconCell& cell : iconCells) {
        ImageDrawRectangle(&sheet, 16 * cell.column, 0, 16, 16, cell.colour);
        const std::string file = minimalAnimationSetFile(cell.sheet);
        project.files[file] = everyGridPosMoved(project.files.at(file), cell.column);
    }
    project.files[std::string(minimalSheetTexture)] = pngOf(sheet);
    project.files["textures/tileset-initial.png"] = pngOf(GenImageColor(440, 440, tabPanelColour));
    return project;
}

// The middle of the picture in slot `index`: slots are 2 x 2 tiles from tile
// (8, 3), two to a row, the picture half a tile in from the slot's corner.
Color slotPicture(const Picture& picture, int index) {
    const int column = index % 2;
    const int row = index / 2;
    return picture.at((8 + 2 * column) * 64 + 64, (3 + 2 * row) * 64 + 58);
}

class PauseMenuTabs : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(IsWindowReady()) << "needs a display (Xvfb)";
        registerContextRecords(game);
        ASSERT_TRUE(test::loadProjectAssets(registry, distinctIconProject(), directory.root() / "project"));
        game.player = registry.createWithComponent(PlayerComponent{});
        player().menuOpen = true;
    }
    void TearDown() override { test::releaseProjectAssets(registry); }

    PlayerComponent& player() { return registry.get<PlayerComponent>(game.player); }
    Picture drawTab(PauseMenuTab tab) {
        player().menuTab = static_cast<uint8_t>(tab);
        return frame.draw([&] { drawPauseMenu(game); });
    }
    void acceptQuest(QuestKey key, uint64_t step) {
        QuestState state;
        state.isAccepted = true;
        state.progress.currentStepIndex = step;
        registry.context<QuestStates>().quests.put(key, state);
    }

    TemporaryDirectory directory;
    Game game;
    Registry& registry = game.registry;
    OffscreenFrame frame;
};

// What a slot's middle shows: a picture, the bare frame of an empty slot,
// or nothing where the tab has no slot.
constexpr Color bareSlot = tabPanelColour;
constexpr Color noSlot = tabBlack;

struct TabSlotsCase {
    std::string_view name;
    PauseMenuTab tab;
    std::function<void(PlayerComponent&)> give;
    std::array<Color, 4> slots;
};

TEST_F(PauseMenuTabs, EverySlotShowsThePictureOfWhatThePlayerHoldsAndEmptySlotsShowNone) {
    const std::array<TabSlotsCase, 9> cases{{
        {"both berries", PauseMenuTab::ingredients,
         [](PlayerComponent& p) {
             p.inventory.ingredients[0].amount = 3;
             p.inventory.ingredients[1].amount = 4;
         },
         {blueberryCell.colour, raspberryCell.colour, noSlot, noSlot}},
        {"raspberries only", PauseMenuTab::ingredients,
         [](PlayerComponent& p) { p.inventory.ingredients[1].amount = 4; },
         {bareSlot, raspberryCell.colour, noSlot, noSlot}},
        {"potions", PauseMenuTab::usableItems, [](PlayerComponent& p) { p.inventory.usables[0].amount = 2; },
         {potionCell.colour, noSlot, noSlot, noSlot}},
        {"the key", PauseMenuTab::questItems, [](PlayerComponent& p) { p.inventory.questItems[0].amount = 1; },
         {keyCell.colour, noSlot, noSlot, noSlot}},
        {"no key, potions", PauseMenuTab::questItems, [](PlayerComponent& p) { p.inventory.usables[0].amount = 3; },
         {bareSlot, noSlot, noSlot, noSlot}},
        {"the lens", PauseMenuTab::upgrades, [](PlayerComponent& p) { p.upgrades.hasFocusLens = true; },
         {lensCell.colour, bareSlot, bareSlot, bareSlot}},
        {"the double jump", PauseMenuTab::upgrades, [](PlayerComponent& p) { p.upgrades.hasDoubleJump = true; },
         {bareSlot, doubleJumpCell.colour, bareSlot, bareSlot}},
        {"the charge attack", PauseMenuTab::upgrades,
         [](PlayerComponent& p) { p.upgrades.hasChargeAttack = true; },
         {bareSlot, bareSlot, lensCell.colour, bareSlot}},
        {"the fireball", PauseMenuTab::upgrades, [](PlayerComponent& p) { p.upgrades.hasFireBall = true; },
         {bareSlot, bareSlot, bareSlot, fireCell.colour}},
    }};
    for (const TabSlotsCase& tabCase : cases) {
        player().inventory = Inventory{};
        player().upgrades = Upgrades{};
        tabCase.give(player());
        const Picture picture = drawTab(tabCase.tab);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(slotPicture(picture, slot), tabCase.slots[slot]) << tabCase.name << ", slot " << slot;
        }
    }
}

TEST_F(PauseMenuTabs, TheQuestLogListsTheOpenQuestsWithTheSelectedOneHighlighted) {
    acceptQuest(QuestKey::gatherGems, 0);
    acceptQuest(QuestKey::wait10Seconds, 0);
    player().menuSelections.questLogSelection = 1;
    const Picture log = drawTab(PauseMenuTab::questLog);
    const Picture reference = frame.draw([&] {
        drawTextBox(registry, {10, 1}, "Quest Log", tabTitleStyle);
        const std::array<std::string_view, 2> titles{Quest::of(QuestKey::gatherGems).title,
                                                     Quest::of(QuestKey::wait10Seconds).title};
        Iterator<std::string_view> items = sliceIterator<std::string_view>(titles);
        ListOptions options;
        options.selected = 1;
        options.width = 18.0f;
        drawListBox(registry, {1, 3}, items, options);
    });
    EXPECT_TRUE(log.sameIn(reference, 0, 0, 1920, 1080));
    // The rows start at tile (2, 4): the second one's light gray bar runs
    // from y 304 across the 21-tile panel; the first row is not highlighted.
    EXPECT_EQ(log.at(1000, 308), uiTextColor);
    EXPECT_EQ(log.at(1000, 296), tabBlack);
    EXPECT_GT(log.countLit(128, 256, 400, 32), 0);
}

TEST_F(PauseMenuTabs, QuestDetailsShowTheDescriptionOfTheQuestsCurrentStep) {
    const Quest& gems = Quest::of(QuestKey::gatherGems);
    ASSERT_GE(gems.descriptions.size(), 2u);
    acceptQuest(QuestKey::gatherGems, 1);
    player().menuSelections.questLogSelection = 0;
    player().menuSelections.showQuestDetails = true;
    player().menuSelections.questDetailsIndex = 0;
    const Picture details = drawTab(PauseMenuTab::questLog);
    const auto detailsOf = [&](std::string_view description) {
        return frame.draw([&] {
            drawTextBox(registry, {10, 1}, "Quest Details", tabTitleStyle);
            drawTextBox(registry, {10, 2}, gems.title, centeredTextStyle);
            drawPanel(registry, {0, 3}, {20, 15});
            drawTextBox(registry, {1, 4}, description, wrappedTextStyle(20));
        });
    };
    EXPECT_TRUE(details.sameIn(detailsOf(gems.descriptions[1]), 0, 0, 1920, 1080));
    EXPECT_FALSE(details.sameIn(detailsOf(gems.descriptions[0]), 0, 0, 1920, 1080));
    EXPECT_GT(details.countLit(64, 256, 1000, 40), 0);
}

} // namespace
} // namespace zvz
