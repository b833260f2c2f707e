// The heads-up display and the interface primitives, drawn off screen in a
// hidden window of the game's size and checked pixel by pixel. The fixture
// project's interface sheet is one colour, so every frame tile shows it, and
// its hearts texture has a red full heart and a blue empty one.
#include "actor/death.hpp"
#include "actor/notification.hpp"
#include "assets/animations.hpp"
#include "assets/media-registries.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/visible-options.hpp"
#include "interface/boss-bar-layout.hpp"
#include "interface/dialogue-box.hpp"
#include "interface/hud.hpp"
#include "interface/item-icon.hpp"
#include "interface/ui-drawing.hpp"
#include "monsters/forest-boss.hpp"
#include "player/player-component.hpp"
#include "state-machine/state-machine.hpp"
#include "support/loaded-project.hpp"
#include "support/offscreen-frame.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <raylib.h>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {
namespace {

using test::OffscreenFrame;
using test::Picture;

// Each fixture colour differs from the others and from black, so one pixel read tells which
// picture drew it.
constexpr Color sheetColour{40, 200, 90, 255};
constexpr Color fullHeartColour{250, 0, 0, 255};
constexpr Color emptyHeartColour{0, 0, 250, 255};
constexpr Color black{0, 0, 0, 255};
constexpr Color gemColour{200, 50, 200, 255};
constexpr Color sheetTextureColour{200, 120, 40, 255}; // every animation frame of the minimal project

// AddGlobalTestEnvironment takes ownership of the environment. Its 1920 by 1080 window is the
// region that the whole-picture sameIn comparisons below cover.
[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "hud"));

// These colours are painted only on the two marker tiles. A pixel at the marker's spot therefore
// tells which marker the dialogue box drew, or that it drew none.
constexpr Color earlierPageMarkerColour{230, 230, 20, 255};
constexpr Color lastPageMarkerColour{20, 230, 230, 255};

// The minimal project with pictures the checks can tell apart.
TestProject interfaceProject() {
    // Starts from the minimal project and replaces three textures: the interface sheet, the hearts
    // and the items.
    TestProject project = minimalProject();
    // Every pixel not painted below keeps sheetColour, so any frame or panel tile reads back as
    // that colour.
    Image sheet = GenImageColor(440, 440, sheetColour);
    // The two page markers are the only tiles of their own colours.
    const Rectangle earlierMarker = pageMarker.source();
    const Rectangle lastMarker = lastPageMarker.source();
    ImageDrawRectangle(&sheet, static_cast<int>(earlierMarker.x), static_cast<int>(earlierMarker.y), 16, 16,
                       earlierPageMarkerColour);
    ImageDrawRectangle(&sheet, static_cast<int>(lastMarker.x), static_cast<int>(lastMarker.y), 16, 16,
                       lastPageMarkerColour);
    // pngOf encodes the image, and this entry overwrites the minimal project's file at the same
    // path.
    project.files["textures/tileset-initial.png"] = pngOf(sheet);
    // Three 8-pixel cells: red at x 0 to 8, black at 8 to 16, blue at 16 to 24. The HUD's 32-pixel
    // hearts are these cells drawn at four times their size.
    Image hearts = GenImageColor(24, 8, black);
    ImageDrawRectangle(&hearts, 0, 0, 8, 8, fullHeartColour);
    ImageDrawRectangle(&hearts, 16, 0, 8, 8, emptyHeartColour);
    project.files["textures/health.png"] = pngOf(hearts);
    // The gem is a 16 by 16 square at (8, 40) on black. The counter's 64-pixel icon from x 576 to
    // 639 reads it at four times its size.
    Image items = GenImageColor(64, 64, black);
    ImageDrawRectangle(&items, 8, 40, 16, 16, gemColour);
    project.files["textures/items.png"] = pngOf(items);
    return project;
}

// Loads the interface project once per test and gives it a player holding 3 of 5 health, which the
// heart checks rely on.
class Hud : public testing::Test {
  protected:
    // An ASSERT failing in SetUp stops the test before its body runs, so no test draws without a
    // window or assets.
    void SetUp() override {
        ASSERT_TRUE(IsWindowReady()) << "needs a display (Xvfb)";
        // The project is written under the temporary directory and its textures and sounds are
        // loaded into the registry's contexts.
        ASSERT_TRUE(test::loadProjectAssets(registry, interfaceProject(), directory.root()));
        game.player = registry.create();
        // Health 3 of a maximum of 5 gives three full hearts and two empty ones on the default
        // HUD.
        registry.add(game.player, HealthComponent{.health = 3, .maxHealth = 5});
        registry.add(game.player, PlayerComponent{});
    }
    // Releases what loadProjectAssets loaded, while the window that holds the textures still
    // exists.
    void TearDown() override { test::releaseProjectAssets(registry); }

    // Each call renders the drawing into the offscreen frame and returns the picture read back
    // from it.
    template <class Draw> Picture draw(Draw&& drawing) { return frame.draw(std::forward<Draw>(drawing)); }
    Picture drawHudFrame() {
        return draw([&] { drawHud(game); });
    }
    HealthComponent& health() { return registry.get<HealthComponent>(game.player); }

    // Member order matters: registry binds to game.registry, so game must be declared before it.
    // Destruction runs in reverse, so the frame goes first and the directory last.
    TemporaryDirectory directory;
    Game game;
    Registry& registry = game.registry;
    OffscreenFrame frame;
};

// The colour in the middle of heart `i`.
Color heartAt(const Picture& picture, int i) {
    // Hearts are 32 wide from x 64 and 32 high from y 64, so heart i is centred at x 80 + 32 i, y
    // 80. For example, heart 2 is centred at x 144.
    return picture.at(80 + 32 * i, 80);
}

TEST_F(Hud, HeartsShowHealthOutOfTheMaximumFromTheLeft) {
    const Picture picture = drawHudFrame();
    EXPECT_EQ(heartAt(picture, 0), fullHeartColour);
    EXPECT_EQ(heartAt(picture, 2), fullHeartColour);
    EXPECT_EQ(heartAt(picture, 3), emptyHeartColour);
    EXPECT_EQ(heartAt(picture, 4), emptyHeartColour);
    // Five hearts span x 64 to 224, each 32 high from y 64.
    EXPECT_EQ(picture.at(64, 64), fullHeartColour);
    EXPECT_EQ(picture.at(223, 95), emptyHeartColour);
    // Just right of the fifth heart and just below the first lies nothing drawn.
    EXPECT_EQ(picture.at(224, 80), black);
    EXPECT_EQ(picture.at(80, 96), black);

    health().health = 0;
    // With a maximum of 3, exactly three empty hearts are drawn, and the fourth heart's spot stays
    // black.
    health().maxHealth = 3;
    const Picture dead = drawHudFrame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(heartAt(dead, i), emptyHeartColour) << i;
    }
    EXPECT_EQ(heartAt(dead, 3), black);
}

TEST_F(Hud, AHugeMaximumHealthDrawsOnlyTheHeartsThatFitTheWindow) {
    // The counts agree with hearts 32 wide from x 64: (1920 - 64) / 32 = 58 hearts fit. A 40-pixel
    // window is narrower than the 64-pixel margin, so none fit. An unsigned maximum of four
    // billion is capped rather than drawn.
    EXPECT_EQ(visibleHeartCount(5, 1920), 5u);
    EXPECT_EQ(visibleHeartCount(4'000'000'000u, 1920), 58u);
    EXPECT_EQ(visibleHeartCount(4'000'000'000u, 40), 0u);

    // Health is half the maximum, so every visible heart, the last one included, is full.
    health().maxHealth = 4'000'000'000u;
    health().health = 2'000'000'000u;
    const Picture picture = drawHudFrame();
    EXPECT_EQ(heartAt(picture, 57), fullHeartColour); // the last whole heart, x 1888 to 1920
}

TEST_F(Hud, WithoutAPlayerOnlyNotificationsAreDrawn) {
    // Without a player entity the hearts are skipped, but the notification panel's corner tile at
    // (4, 7) still covers pixel (264, 456).
    registry.destroy(game.player);
    spawnNotification(registry, "Locked!", NotificationKind::plainText, 0.0);
    const Picture picture = drawHudFrame();
    EXPECT_EQ(heartAt(picture, 0), black);
    EXPECT_EQ(picture.at(264, 456), sheetColour);
}

TEST_F(Hud, ANotificationShowsUntilFiveSecondsOfGameTimeHavePassed) {
    // Spawned at game time 2.0, it is due to go at 2.0 + 5.0 = 7.0.
    const Entity locked = spawnNotification(registry, "Locked!", NotificationKind::plainText, 2.0);
    // The panel from tile (4, 7) to (19, 9), its text centred on (11.5, 8).
    const Picture shown = drawHudFrame();
    // Tiles are 64 pixels: tile (4, 7) starts at (256, 448), and pixel (1210, 570) lies in tile
    // (18, 8) of the panel's far corner.
    EXPECT_EQ(shown.at(264, 456), sheetColour);
    EXPECT_EQ(shown.at(1210, 570), sheetColour);
    // The text centred on tile (11.5, 8), that is pixel (736, 512), lights pixels in this band.
    EXPECT_GT(shown.countLit(600, 490, 280, 40), 0);

    // At 6.99 the five seconds have not passed yet; at exactly 7.0 the notification is removed.
    removeDeadEntities(registry, 6.99);
    EXPECT_TRUE(registry.valid(locked));
    removeDeadEntities(registry, 7.0);
    EXPECT_FALSE(registry.valid(locked));
    EXPECT_EQ(drawHudFrame().at(264, 456), black);
}

TEST_F(Hud, OfTwoNotificationsTheOlderIsOnTop) {
    // The banner's panel, (1, 5) to (14, 10), covers the plain panel's top-left
    // corner tile at (4, 7) with its translucent inside.
    spawnNotification(registry, "Locked!", NotificationKind::plainText, 0.0);
    // Spawned later, the banner lies under the older plain panel, whose corner tile shows
    // undarkened.
    spawnNotification(registry, "Find the key", NotificationKind::questAccepted, 0.1);
    EXPECT_EQ(drawHudFrame().at(264, 456), sheetColour);

    // Each destroy removes one of the two notifications, so both are gone before they are spawned
    // again in the swapped order.
    registry.destroy(registry.storageFor<Notification>().set().dense()[0]);
    registry.destroy(registry.storageFor<Notification>().set().dense()[0]);
    spawnNotification(registry, "Find the key", NotificationKind::questAccepted, 0.0);
    spawnNotification(registry, "Locked!", NotificationKind::plainText, 0.1);
    // Now the older banner is on top: its translucent inside darkens the sheet colour beneath, so
    // the green channel stays above zero but the colour is no longer sheetColour.
    const Color covered = drawHudFrame().at(264, 456);
    EXPECT_FALSE(covered == sheetColour);
    EXPECT_GT(covered.g, 0);
}

TEST_F(Hud, GemCounterShowsTheIconTimesAndTheCountEvenAtZero) {
    Inventory inventory;
    // An empty inventory still draws the gem icon, the "x" at (640, 80) and a "0" at (688, 80).
    const Picture none = draw([&] { drawGemCounter(registry, inventory); });
    const Picture reference = draw([&] {
        drawUiText(registry, "x", {640, 80}, uiFontSize, uiTextColor);
        drawUiText(registry, "0", {688, 80}, uiFontSize, uiTextColor);
    });
    EXPECT_EQ(none.at(576, 64), gemColour);
    EXPECT_EQ(none.at(639, 127), gemColour);
    // Pixel 640 lies just right of the icon, so the icon ends at x 639.
    EXPECT_EQ(none.at(640, 70), black);
    EXPECT_TRUE(none.sameIn(reference, 640, 64, 200, 64));
    EXPECT_GT(none.countLit(688, 80, 40, 32), 0);

    // The count takes the place of the "0". Tile (10.75, 1.25) is pixel (688, 80), so it must
    // match drawNumber's "12" there.
    inventory.resources[0].amount = 12;
    const Picture twelve = draw([&] { drawGemCounter(registry, inventory); });
    EXPECT_TRUE(twelve.sameIn(draw([&] { drawNumber(registry, {10.75f, 1.25f}, 12); }), 680, 64, 200, 64));
}

TEST_F(Hud, TheSelectedPotionShowsItsIconAndAmountInThePanel) {
    Inventory inventory;
    // A 2 x 2 panel is its four corner tiles, 1088 to 1216 across.
    const Picture nothingSelected = draw([&] { drawSelectedItem(registry, inventory); });
    EXPECT_EQ(nothingSelected.at(1100, 70), sheetColour);
    EXPECT_EQ(nothingSelected.at(1130, 110), sheetColour);

    inventory.selectedUsableItem = UsableItem::healthPotion;
    // Selecting the health potion with an amount of 2 adds its icon and the amount to the panel.
    inventory.usables[0].amount = 2;
    const Picture selected = draw([&] { drawSelectedItem(registry, inventory); });
    EXPECT_EQ(selected.at(1100, 70), sheetColour);
    // The potion's 16-pixel frame at 4 times its size from tile (17.5, 1.5).
    EXPECT_EQ(selected.at(1121, 97), sheetTextureColour);
    EXPECT_EQ(selected.at(1130, 110), sheetTextureColour);
    EXPECT_TRUE(selected.sameIn(draw([&] {
                                    drawPanel(registry, {17, 1}, {19, 3});
                                    drawIcon(itemIcon(ItemCategory::usables, 0, registry), {17.5f, 1.5f});
                                    // Pixel (1168, 144) is tile (18.25, 2.25), where the amount is
                                    // written.
                                    drawUiText(registry, "2", {1168, 144}, uiFontSize, uiTextColor);
                                }),
                                0, 0, 1920, 1080));
}

TEST_F(Hud, ItemIconsAreTheFirstFrameOfTheirSheetsFirstAnimation) {
    const TextureComponent potion = itemIcon(ItemCategory::usables, 0, registry);
    EXPECT_TRUE(potion.hasSource);
    EXPECT_FALSE(potion.flipped);
    // The frame is 16 pixels wide and its origin x is 8, half that width.
    EXPECT_EQ(potion.sourceMax.x - potion.sourceMin.x, 16);
    EXPECT_EQ(potion.origin.x, 8);
    // The icon's texture must be the one the texture registry holds under the minimal sheet's id.
    EXPECT_EQ(potion.texture.id,
              registry.context<TextureRegistry>().find(*Uuid::parse(minimalSheetTextureId))->id);
    const TextureComponent raspberry = itemIcon(ItemCategory::ingredients, 1, registry);
    EXPECT_TRUE(raspberry.hasSource);
    const TextureComponent lens = idleIcon(AnimationSheet::upgradeLens, registry);
    EXPECT_TRUE(lens.hasSource);
}

// A told option of two pages.
const std::array<std::string_view, 2> elderLines{"Welcome, traveller.", "Bring me gems."};
// Both replies end the dialogue; only their labels matter to the drawing.
const std::array<DialogueResponse, 2> elderReplies{
    DialogueResponse{"Yes", std::nullopt, DialogueEffect{DialogueEffect::End{}}},
    DialogueResponse{"No", std::nullopt, DialogueEffect{DialogueEffect::End{}}},
};
// The ending's single effect makes the option end in effects instead of replies.
const std::array<DialogueEffect, 1> elderEnding{DialogueEffect{DialogueEffect::End{}}};
// The reply labels passed as choice items, in the same order as elderReplies.
const std::array<std::string_view, 2> replyTexts{"Yes", "No"};

// The spans refer to namespace-scope arrays, so the returned option stays valid after this
// returns.
DialogueOption elderOption(bool withReplies) {
    DialogueOption option;
    option.lines = elderLines;
    if (withReplies) {
        option.afterLastLine = std::span<const DialogueResponse>(elderReplies);
    } else {
        option.afterLastLine = std::span<const DialogueEffect>(elderEnding);
    }
    return option;
}

TEST_F(Hud, DialoguePagesTypeOutAndEndInTheirMarkerOrChoices) {
    // Below the window's bottom edge (y 448) the marker at (608, 416) shows
    // its lower half; the choices hang from (19, 7) to the left.
    const auto marker = [](const Picture& picture) { return picture.at(640, 470); };
    // Pixel (1210, 460) lies in tile (18, 7), the right end of the choice list.
    const auto choiceList = [](const Picture& picture) { return picture.at(1210, 460); };
    const DialogueOption replies = elderOption(true);
    // Each call builds a fresh iterator over items inside the drawing, so no iterator is shared
    // between pictures.
    const auto drawPage = [&](const DialogueOption& option, DialoguePage page,
                              std::span<const std::string_view> items) {
        return draw([&] {
            Iterator<std::string_view> choices = sliceIterator(items);
            drawDialogueLines(registry, option, page, "Elder", choices);
        });
    };

    // A page is {page index, selected reply, shown characters}. Showing 7 characters of "Welcome,
    // traveller." leaves "Welcome", which is exactly what the reference draws.
    const Picture typing = drawPage(replies, {0, 0, 7}, replyTexts);
    EXPECT_TRUE(typing.sameIn(draw([&] {
                                  drawNpcNameBox(registry, "Elder");
                                  drawTextBox(registry, {2, 4}, "Welcome", wrappedTextStyle(18));
                              }),
                              0, 0, 1920, 1080));
    // A page still being typed shows no marker.
    EXPECT_EQ(marker(typing), black);

    const Picture firstPage = drawPage(replies, {0, 0, elderLines[0].size()}, replyTexts);
    // A fully shown page that is not the last ends in the earlier-page marker and offers no
    // choices.
    EXPECT_EQ(marker(firstPage), earlierPageMarkerColour);
    EXPECT_EQ(choiceList(firstPage), black);

    const Picture lastPage = drawPage(replies, {1, 1, elderLines[1].size()}, replyTexts);
    EXPECT_EQ(marker(lastPage), black);
    // The fully shown last page of an option with replies lists the replies and drops the marker.
    EXPECT_EQ(choiceList(lastPage), sheetColour);

    // An option that ends in effects offers the character's shown options, when there are any.
    const DialogueOption ending = elderOption(false);
    // Here the choice items stand in for the character's shown options.
    EXPECT_EQ(choiceList(drawPage(ending, {1, 0, elderLines[1].size()}, replyTexts)), sheetColour);
    const Picture nothingToChoose = drawPage(ending, {1, 0, elderLines[1].size()}, {});
    // With no items, the last page shows the last-page marker instead of a list.
    EXPECT_EQ(choiceList(nothingToChoose), black);
    EXPECT_EQ(marker(nothingToChoose), lastPageMarkerColour);
}

TEST_F(Hud, TheOptionChooserNamesTheCharacterAndListsItsOptions) {
    const std::array<std::string_view, 2> titles{"Who are you?", "Goodbye"};
    const Picture named = draw([&] {
        Iterator<std::string_view> items = sliceIterator<std::string_view>(titles);
        drawOptionChooser(registry, 1, "Elder", items);
    });
    // The name "Elder" lights pixels in the band from (128, 128).
    EXPECT_GT(named.countLit(128, 128, 200, 32), 0);
    // The dialogue window spans tiles (1, 1) to (19, 7): its bottom edge is
    // the tile row from y 384 to 448, above it lies the window's dark inside.
    EXPECT_EQ(named.at(400, 420), sheetColour);
    EXPECT_EQ(named.at(400, 370), black);
    EXPECT_EQ(named.at(400, 450), black);
    EXPECT_EQ(named.at(1210, 460), sheetColour);
    // "Who are you?" is 12 bytes: 6 tiles inside, 9 with the frame, from x = 10 tiles.
    EXPECT_EQ(named.at(10 * 64 + 2, 460), sheetColour);
    // Just left of x 640 lies the dark outside of the option list.
    EXPECT_EQ(named.at(10 * 64 - 2, 460), black);
    const Picture unnamed = draw([&] {
        Iterator<std::string_view> items = sliceIterator<std::string_view>(titles);
        drawOptionChooser(registry, 1, std::nullopt, items);
    });
    // Without a name, nothing is lit where the name would be.
    EXPECT_EQ(unnamed.countLit(128, 128, 200, 32), 0);
}

// What the player's conversation state puts on the screen: the chooser with
// its highlighted option, or the page being told with its highlighted reply.
TEST_F(Hud, TheDialogueBoxDrawsTheConversationWithItsSelectionFromThePlayersState) {
    // Static, because the DialogueComponent below holds these keys through a span.
    static constexpr std::array<DialogueOptionKey, 2> elderKeys{DialogueOptionKey::elder_wantsGems,
                                                                DialogueOptionKey::elder_waiting};
    DialogueOptionsStates states;
    // Both options are shown, so the visible-option iterator yields both titles.
    states.showOption(elderKeys[0]);
    states.showOption(elderKeys[1]);
    // The states are moved into the registry, where makeVisibleOptionIterator reads them.
    registry.setContext(std::move(states));
    const Entity elder = registry.create();
    registry.add(elder, DialogueComponent{.talkSound = "elder-talk.wav", .options = elderKeys});
    registry.add(elder, NameComponent{"Elder"});

    // The reference draws the chooser from the same visible options that drawDialogueBox finds for
    // the elder.
    const auto chooserWith = [&](uint64_t selected) {
        return draw([&] {
            Iterator<std::string_view> titles = makeVisibleOptionIterator(registry, elder);
            drawOptionChooser(registry, selected, "Elder", titles);
        });
    };
    const Picture chooser = draw([&] { drawDialogueBox(registry, ChooseOption{.selectedIndex = 1, .npc = elder}); });
    // Matching selection 1 and differing from selection 0 shows that the state's selectedIndex
    // reaches the drawing.
    EXPECT_TRUE(chooser.sameIn(chooserWith(1), 0, 0, 1920, 1080));
    EXPECT_FALSE(chooser.sameIn(chooserWith(0), 0, 0, 1920, 1080));

    const DialogueOption replies = elderOption(true);
    const auto pageWith = [&](uint64_t selected) {
        return draw([&] {
            Iterator<std::string_view> choices = sliceIterator<std::string_view>(replyTexts);
            drawDialogueLines(registry, replies, {1, selected, elderLines[1].size()}, "Elder", choices);
        });
    };
    // Points at the local replies, which outlive every drawing in this test.
    const ActiveDialogue told{.option = &replies,
                              .pageIndex = 1,
                              .selectedIndex = 1,
                              .shownCharacters = elderLines[1].size(),
                              .npc = elder};
    const Picture page = draw([&] { drawDialogueBox(registry, told); });
    // The active dialogue must draw exactly the fully shown last page with reply 1 highlighted.
    EXPECT_TRUE(page.sameIn(pageWith(1), 0, 0, 1920, 1080));
    EXPECT_FALSE(page.sameIn(pageWith(0), 0, 0, 1920, 1080));
}

TEST_F(Hud, QuestBannerShowsItsTitleAndText) {
    const Picture banner = draw([&] { drawQuestBanner(registry, "Quest Accepted", "Find the key"); });
    const Picture reference = draw([&] {
        // Title at (128, 384) is tile (2, 6), and the text box at tile (2, 8) starts at y 512,
        // where the second countLit looks.
        drawPanel(registry, {1, 5}, {14, 10});
        drawUiText(registry, "Quest Accepted", {128, 384}, uiFontSize, uiTextColor);
        drawTextBox(registry, {2, 8}, "Find the key", plainTextStyle);
    });
    EXPECT_TRUE(banner.sameIn(reference, 0, 0, 1920, 1080));
    EXPECT_GT(banner.countLit(128, 384, 300, 30), 0);
    EXPECT_GT(banner.countLit(128, 512, 300, 30), 0);
}

TEST_F(Hud, BossBarShrinksWithHealthInsideItsFrame) {
    const Picture full =
        draw([] { drawBossHealthBar(HealthComponent{.health = 10, .maxHealth = 10}, 1920); });
    const Picture half = draw([] { drawBossHealthBar(HealthComponent{.health = 5, .maxHealth = 10}, 1920); });
    // A maximum of 0 still draws the frame, with no red inside it.
    const Picture empty = draw([] { drawBossHealthBar(HealthComponent{.health = 0, .maxHealth = 0}, 1920); });
    // This is raylib's RED.
    constexpr Color red{230, 41, 55, 255};
    constexpr Color white{255, 255, 255, 255};
    // The frame spans x 576 to 1344 (0.3 and 0.7 of the width), 4 pixels of
    // white around black; the red part starts at 584 and is 752 wide at full health.
    EXPECT_EQ(full.at(576, 64), white);
    EXPECT_EQ(full.at(579, 70), white);
    EXPECT_EQ(full.at(1343, 87), white);
    EXPECT_EQ(full.at(1344, 70), black);
    EXPECT_EQ(full.at(581, 70), black);
    // The red starts 8 pixels inside the frame: 584 + 752 = 1336, so 1335 is red and 1337 is not.
    EXPECT_EQ(full.at(584, 72), red);
    EXPECT_EQ(full.at(1335, 79), red);
    EXPECT_EQ(full.at(1337, 75), black);
    // At half health the red is 376 wide, so it ends at 584 + 376 = 960.
    EXPECT_EQ(half.at(959, 75), red);
    EXPECT_EQ(half.at(961, 75), black);
    EXPECT_EQ(empty.at(584, 75), black);
    EXPECT_EQ(empty.at(576, 64), white);
}

TEST_F(Hud, ListBoxHighlightsTheSelectedItemOnly) {
    const std::array<std::string_view, 3> items{"Resume", "Save", "Quit"};
    const auto drawList = [&](std::optional<size_t> selected) {
        return draw([&] {
            Iterator<std::string_view> iterator = sliceIterator<std::string_view>(items);
            ListOptions options;
            options.selected = selected;
            drawListBox(registry, {1, 3}, iterator, options);
        });
    };
    // Anchored top-left at (1, 3): a 6 x 5 panel; item 1 starts at tile (2, 5).
    const Picture second = drawList(1);
    // Selection 1 gives the highlight bar, in uiTextColor, across its row.
    EXPECT_EQ(second.at(300, 308), uiTextColor); // the highlight bar from x 112, 288 wide
    EXPECT_EQ(second.at(50, 310), sheetColour);  // the pointer left of the panel
    EXPECT_EQ(second.at(300, 372), black);       // the next row is not highlighted
    EXPECT_GT(second.countLit(128, 256, 100, 40), 0);

    // Index 7 is beyond the three items, so no row is highlighted and no pointer is drawn.
    const Picture beyond = drawList(7);
    EXPECT_EQ(beyond.at(300, 308), black);
    EXPECT_EQ(beyond.at(50, 310), black);
}

TEST_F(Hud, NumbersAndTimesUseTheInterfaceFontAtTheirTile) {
    const Picture number = draw([&] { drawNumber(registry, {10.75f, 1.25f}, 12); });
    // Tile (10.75, 1.25) is pixel (688, 80), and drawNumber writes the number there at font size
    // 28.
    const Picture reference = draw([&] { drawUiText(registry, "12", {688, 80}, 28, uiTextColor); });
    EXPECT_TRUE(number.sameIn(reference, 0, 0, 1920, 1080));
    EXPECT_GT(number.countLit(688, 80, 60, 32), 0);
    // A different number must differ inside its own box, so the check is not blind to the digits.
    EXPECT_FALSE(number.sameIn(draw([&] { drawNumber(registry, {10.75f, 1.25f}, 13); }), 688, 80, 60, 32));
}

TEST_F(Hud, TheBossBarShowsOnceTheBossNoLongerWaitsForTheArena) {
    const Entity boss = registry.create();
    registry.add(boss, ForestBoss{});
    registry.add(boss, HealthComponent{.health = 10, .maxHealth = 10});
    const StateMachineContext context{&registry, 0.0, boss};
    // While the boss's state is waitForArena, drawHud draws no boss bar.
    setDefaultState(context, ForestBoss::waitForArena);
    // Across the middle of the window: the frame's white top edge at y 64,
    // the red part from y 72.
    const Picture waiting = drawHudFrame();
    EXPECT_EQ(waiting.at(1000, 65), black);
    EXPECT_EQ(waiting.at(1000, 76), black);

    // Any other state brings the bar: here its white top edge and the bossBarRed fill.
    setDefaultState(context, noopState);
    const Picture fighting = drawHudFrame();
    EXPECT_EQ(fighting.at(1000, 65), (Color{255, 255, 255, 255}));
    EXPECT_EQ(fighting.at(1000, 76), bossBarRed);
}

// Pairs a notification kind with the title its banner must show.
struct BannerKindCase {
    NotificationKind kind;
    std::string_view title;
};

TEST_F(Hud, EachQuestNotificationKindShowsItsOwnBannerTitle) {
    registry.destroy(game.player);
    const std::array<BannerKindCase, 4> cases{{
        {NotificationKind::newQuest, "New Quest"},
        {NotificationKind::questCompleted, "Quest Completed"},
        {NotificationKind::questProgress, "Quest Progress"},
        {NotificationKind::questAccepted, "Quest Accepted"},
    }};
    for (const BannerKindCase& banner : cases) {
        // Each notification is destroyed after its check, so only one banner is drawn at a time.
        const Entity shown = spawnNotification(registry, "Find the key", banner.kind, 0.0);
        const Picture picture = draw([&] { drawNotifications(registry); });
        const Picture reference = draw([&] { drawQuestBanner(registry, banner.title, "Find the key"); });
        EXPECT_TRUE(picture.sameIn(reference, 0, 0, 1920, 1080)) << banner.title;
        registry.destroy(shown);
    }
    // The titles differ where the banner shows them, so a swapped title shows.
    const Picture completed = draw([&] { drawQuestBanner(registry, "Quest Completed", "Find the key"); });
    const Picture progress = draw([&] { drawQuestBanner(registry, "Quest Progress", "Find the key"); });
    // Two different titles must differ in the title band, so a wrong title cannot pass the loop
    // above.
    EXPECT_FALSE(completed.sameIn(progress, 128, 384, 400, 32));
}

TEST_F(Hud, APanelDarkensWhatLiesBehindItToTwoFifths) {
    constexpr Color white{255, 255, 255, 255};
    const Picture picture = draw([&] {
        DrawRectangle(0, 0, 1920, 1080, white);
        // Tiles (1, 1) to (19, 7) cover x 64 to 1216 and y 64 to 448, over a white background.
        drawPanel(registry, {1, 1}, {19, 7});
    });
    // Inside the frame tiles: 60 % black over white.
    const Color inside = picture.at(640, 256);
    // 255 × 2/5 = 102, allowing for rounding.
    EXPECT_NEAR(inside.r, 102, 2);
    EXPECT_NEAR(inside.g, 102, 2);
    EXPECT_NEAR(inside.b, 102, 2);
    EXPECT_EQ(picture.at(100, 100), sheetColour);
    // Pixel (1300, 700) lies outside the panel, so the white stays untouched.
    EXPECT_EQ(picture.at(1300, 700), white);
}

} // namespace
} // namespace zvz
