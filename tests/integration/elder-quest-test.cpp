// The elder's quest taken as a player takes it, with real keys on the demo
// village: the start-up's own steps enter the village, the X server's test
// extension holds A until the elder is within reach and taps E beside him,
// and the game's loop runs in this process frame by frame, drawing every
// frame into the window. The window shows the dialogue box with the line
// being typed out, the "Quest Accepted" banner, and the quest in the pause
// menu's Quest Log, which was empty before.
#include "dialogues/dialogue-option.hpp"
#include "dialogues/npc.hpp"
#include "entity-world/input-state.hpp"
#include "player/player-component.hpp"
#include "quests/listed-quests.hpp"
#include "support/keyboard-window.hpp"
#include "support/village-loop.hpp"
#include "support/window-picture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

struct Region {
    int x;
    int y;
    int width;
    int height;
};

// In screen pixels, from the tiles of 64 pixels the interface is laid out in.
constexpr Region dialogueLine{128, 256, 1024, 64};     // the first line of a page, from tile (2, 4)
constexpr Region dialogueName{128, 128, 512, 64};      // the name, from tile (2, 2)
constexpr Region dialoguePanel{80, 80, 1120, 352};     // inside the window from (1, 1) to (19, 7)
constexpr Region bannerTitle{128, 376, 640, 48};       // "Quest Accepted" at (128, 384)
constexpr Region bannerText{128, 496, 768, 64};        // the quest's title, from tile (2, 8)
constexpr Region questLogFirstLine{96, 232, 1000, 80}; // the first line of the list from tile (1, 3)

// The light gray of the interface's text, antialiased edges included.
bool isTextGray(uint32_t pixel) {
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r >= 150 && std::abs(r - g) < 12 && std::abs(r - b) < 12;
}

int brightness(uint32_t pixel) {
    return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
}

class ElderQuest : public test::VillageLoop {
  protected:
    void SetUp() override { enterVillage(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR); }

    PlayerComponent& player() { return game.registry.get<PlayerComponent>(game.player); }
    ActiveDialogue* talk() { return std::get_if<ActiveDialogue>(&player().dialogue); }
    std::string_view line() { return talk()->option->lines[talk()->pageIndex]; }
    bool lineTyped() { return talk() != nullptr && talk()->shownCharacters == line().size(); }
    bool elderInReach() {
        const std::optional<Entity> target = player().interactionTarget;
        return target && game.registry.has<Npc>(*target) &&
               game.registry.get<Npc>(*target).kind == NpcKind::elder;
    }

    std::vector<uint32_t> read(const Region& region) const {
        return probe.pixels(region.x, region.y, region.width, region.height);
    }
    int textPixels(const Region& region) const {
        return static_cast<int>(std::ranges::count_if(read(region), isTextGray));
    }
    double meanBrightness(const Region& region) const {
        const std::vector<uint32_t> pixels = read(region);
        double sum = 0;
        for (const uint32_t pixel : pixels) {
            sum += brightness(pixel);
        }
        return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
    }

    void keepPicture(const std::string& name) const {
        test::keepWindowPicture(probe, std::string(ZVZ_PICTURE_DIR) + "/" + name);
    }
};

TEST_F(ElderQuest, TalkingToTheElderAcceptsTheForestQuestWhichTheQuestLogThenLists) {
    framesUntil([] { return false; }, 20);
    // The Quest Log before: nothing listed under its title.
    tap(KEY_F, GameAction::start);
    ASSERT_TRUE(player().menuOpen);
    frame();
    const int emptyLog = textPixels(questLogFirstLine);
    tap(KEY_F, GameAction::start);
    ASSERT_FALSE(player().menuOpen);
    const double skyBrightness = meanBrightness(dialoguePanel);

    // West to the elder; E as soon as he is within reach.
    keyboard.press(KEY_A);
    const bool reached = framesUntil([&] { return elderInReach(); }, 1500);
    keyboard.press(KEY_E);
    const bool opened = framesUntil([&] { return talk() != nullptr; });
    keyboard.release(KEY_E);
    keyboard.release(KEY_A);
    ASSERT_TRUE(reached) << "the elder comes within reach walking west";
    ASSERT_TRUE(opened) << "E beside the elder opens the conversation";
    ASSERT_TRUE(
        framesUntil([&] { return !actionDown(GameAction::left) && !actionDown(GameAction::faceRight); }));

    // The line is typed out letter by letter on a darkened panel under the name.
    EXPECT_EQ(line(), "Hello there, Player.");
    ASSERT_TRUE(framesUntil([&] { return talk()->shownCharacters >= 5; }));
    const int fewLetters = textPixels(dialogueLine);
    ASSERT_TRUE(framesUntil([&] { return lineTyped(); }, 1000));
    frame();
    const int wholeLine = textPixels(dialogueLine);
    EXPECT_GT(fewLetters, 0);
    EXPECT_GT(wholeLine, fewLetters + 100) << "more letters, more text";
    EXPECT_GT(textPixels(dialogueName), 100) << "the elder's name";
    EXPECT_LT(meanBrightness(dialoguePanel), 0.7 * skyBrightness) << "the panel darkens the sky behind it";
    keepPicture("elder-dialogue.png");

    // Page on: "How are things?", then the elder's options, the first "Evil in the Forest?".
    tap(KEY_E, GameAction::faceRight);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(line(), "How are things?");
    ASSERT_TRUE(framesUntil([&] { return lineTyped(); }, 1000));
    tap(KEY_E, GameAction::faceRight);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(talk()->option->title, "Evil in the Forest?");
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(framesUntil([&] { return lineTyped(); }, 1000));
        if (page < 2) {
            tap(KEY_E, GameAction::faceRight);
        }
    }
    EXPECT_EQ(line(), "Good luck.");
    frame();
    keepPicture("elder-quest-offer.png");
    tap(KEY_E, GameAction::faceRight); // "Yes"

    EXPECT_EQ(talk(), nullptr);
    const std::vector<ListedQuest> listed = listedQuests(game.registry.context<QuestStates>());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].quest->title, "Defeat Evil in the Forest");
    frame();
    EXPECT_GT(textPixels(bannerTitle), 100) << "the banner's title, \"Quest Accepted\"";
    EXPECT_GT(textPixels(bannerText), 100) << "the quest's title under it";
    keepPicture("elder-quest-accepted.png");

    tap(KEY_F, GameAction::start);
    ASSERT_TRUE(player().menuOpen);
    frame();
    EXPECT_GT(textPixels(questLogFirstLine), emptyLog + 100) << "the Quest Log lists the quest";
    keepPicture("elder-quest-log.png");
}

} // namespace
} // namespace zvz
