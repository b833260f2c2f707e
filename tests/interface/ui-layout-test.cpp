#include "interface/ui-drawing.hpp"
#include "interface/ui-layout.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

struct PlacedTile {
    int column = 0;
    int row = 0;
    float x = 0;
    float y = 0;
};

std::vector<PlacedTile> panelTiles(Vector2 min, Vector2 max) {
    std::vector<PlacedTile> tiles;
    forEachPanelTile(min, max, [&](UiSheetTile tile, Vector2 at) {
        tiles.push_back({tile.column, tile.row, at.x, at.y});
    });
    return tiles;
}

TEST(PanelLayout, FramesTheBorderTilesOfWholeTileBounds) {
    const std::vector<PlacedTile> tiles = panelTiles({1, 1}, {19, 7});
    // 18 on the top row, 18 on the bottom row, a left and a right edge on each of the 4 rows between.
    ASSERT_EQ(tiles.size(), 18u + 18u + 8u);
    EXPECT_EQ(tiles.front().column, panelTopLeft.column);
    EXPECT_EQ(tiles.front().x, 1);
    EXPECT_EQ(tiles[17].column, panelTopRight.column);
    EXPECT_EQ(tiles[17].x, 18);
    EXPECT_EQ(tiles[18].column, panelLeft.column);
    EXPECT_EQ(tiles[19].column, panelRight.column);
    EXPECT_EQ(tiles.back().column, panelBottomRight.column);
    EXPECT_EQ(tiles.back().x, 18);
    EXPECT_EQ(tiles.back().y, 6);
    for (const PlacedTile& tile : tiles) {
        const bool onBorder = tile.x == 1 || tile.x == 18 || tile.y == 1 || tile.y == 6;
        EXPECT_TRUE(onBorder) << tile.x << ", " << tile.y;
    }
}

TEST(PanelLayout, SmallestPanelIsItsFourCorners) {
    const std::vector<PlacedTile> tiles = panelTiles({3, 4}, {5, 6});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0].column, panelTopLeft.column);
    EXPECT_EQ(tiles[1].column, panelTopRight.column);
    EXPECT_EQ(tiles[1].x, 4);
    EXPECT_EQ(tiles[2].column, panelBottomLeft.column);
    EXPECT_EQ(tiles[3].column, panelBottomRight.column);
    EXPECT_EQ(tiles[3].y, 5);
}

TEST(PanelLayout, FractionalBoundsTruncateTheInnerTiles) {
    // 3.9 wide and 2.5 high: one inner column, no inner row.
    const std::vector<PlacedTile> tiles = panelTiles({0.5f, 0}, {4.4f, 2.5f});
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[2].x, 2.5f); // the right column follows the inner tiles, not the bounds
}

TEST(PanelLayoutDeathTest, APanelBelowTwoByTwoTilesIsFatal) {
    EXPECT_DEATH(panelTiles({0, 0}, {1.9f, 5}), "panic: reached unreachable code");
    EXPECT_DEATH(panelTiles({0, 0}, {5, 1}), "panic: reached unreachable code");
}

TEST(TextBoxLayout, PlainAndCentredOrigins) {
    struct Case {
        Vector2 position;
        std::string text;
        TextStyle style;
        Vector2 expected;
    };
    const std::vector<Case> cases{
        {{10, 1}, "0123456789", centeredTextStyle, {480, 48}},
        {{2, 2}, "Elder", plainTextStyle, {128, 128}},
        {{10, 1}, "Quest Log", tabTitleStyle, {640 - 9 * 16, 48}},
        {{10, 1}, "ab", TextStyle{2.0f, std::nullopt, true, uiTextColor}, {640 - 2 * 32, 32}},
        // Centring counts bytes: the two bytes of "Ä" push it as far as two letters.
        {{10, 1}, "\xC3\x84", centeredTextStyle, {640 - 32, 48}},
    };
    for (const Case& c : cases) {
        const Vector2 origin = textBoxOrigin(c.position, c.text, c.style);
        EXPECT_EQ(origin.x, c.expected.x) << c.text;
        EXPECT_EQ(origin.y, c.expected.y) << c.text;
    }
}

struct PlacedWord {
    std::string word;
    float x = 0;
    float y = 0;
    friend bool operator==(const PlacedWord&, const PlacedWord&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PlacedWord& placed) {
        return out << '"' << placed.word << "\" at (" << placed.x << ", " << placed.y << ")";
    }
};

// Every byte, the space included, 10 pixels wide.
std::vector<PlacedWord> wrapped(std::string_view text, float wrapWidth, Vector2 position = {0, 0}) {
    std::vector<PlacedWord> words;
    layoutWrappedText(
        position, text, wrappedTextStyle(wrapWidth),
        [](std::string_view word) { return 10.0f * static_cast<float>(word.size()); },
        [&](std::string_view word, Vector2 at) {
            words.push_back({std::string(word), at.x, at.y});
        });
    return words;
}

// The save's notices are drawn as "Locked!" is: centred on tile 11.5 of the
// heads-up display's panel, which starts at tile 4. The centring counts
// every byte as four unscaled pixels, so a longer text starts left of the
// panel, or off the screen.
TEST(TextBoxLayout, TheSaveNoticesStartInsideTheirPanel) {
    for (const std::string_view notice : {std::string_view("Locked!"), refusedSaveNotice, failedSaveNotice}) {
        EXPECT_GE(textBoxOrigin(Vector2{11.5f, 8}, notice, centeredTextStyle).x, 4 * uiTilePixels) << notice;
    }
}

TEST(TextBoxLayout, WrapsBeforeTheFirstWordThatDoesNotFit) {
    // Wrap width 13 tiles: lines of (13 - 1) x 64 = 768 pixels.
    const std::string forty(40, 'a');
    const std::string thirtySix(36, 'b');
    const std::string five(5, 'c');
    struct Case {
        std::string name;
        std::string text;
        float wrapWidth;
        std::vector<PlacedWord> expected;
    };
    const std::vector<Case> cases{
        {"one line", "Find the key", 13, {{"Find", 0, 0}, {"the", 50, 0}, {"key", 90, 0}}},
        // After 40 bytes and a space 358 pixels are left: 36 bytes go to the next line.
        {"break",
         forty + " " + thirtySix + " " + five,
         13,
         {{forty, 0, 0}, {thirtySix, 0, 32}, {five, 370, 32}}},
        // 35 bytes (350 pixels) still fit.
        {"exact fit",
         forty + " " + std::string(35, 'd'),
         13,
         {{forty, 0, 0}, {std::string(35, 'd'), 410, 0}}},
        {"spaces collapse", "a   b ", 13, {{"a", 0, 0}, {"b", 20, 0}}},
        {"new lines", "a\nb\n\nc", 13, {{"a", 0, 0}, {"b", 0, 32}, {"c", 0, 96}}},
        // Too wide for any line: it moves down once and overhangs; the next word starts a line again.
        {"overhang", std::string(80, 'e') + " f", 13, {{std::string(80, 'e'), 0, 32}, {"f", 0, 64}}},
        {"narrow", "ab cd", 1.5f, {{"ab", 0, 0}, {"cd", 0, 32}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.wrapWidth), c.expected) << c.name;
    }
}

TEST(TextBoxLayout, WrappedTextStartsAtTheTilePosition) {
    EXPECT_EQ(wrapped("Hi", 18, {2, 4}), (std::vector<PlacedWord>{{"Hi", 128, 256}}));
}

TEST(TextBoxLayout, TextLongerThanTheBufferIsCutSafely) {
    const std::string long300(300, 'q');
    EXPECT_EQ(fittedText(long300).size(), 255u);
    EXPECT_EQ(TextBuffer(long300).view(), std::string(255, 'q'));
    EXPECT_EQ(std::string(TextBuffer(long300).c_str()).size(), 255u);

    // A two-byte character across the cut goes whole.
    const std::string straddling = std::string(254, 'a') + "\xC3\xA5" + "tail";
    EXPECT_EQ(fittedText(straddling), std::string(254, 'a'));
    EXPECT_EQ(fittedText("short"), "short");

    // Centring and wrapping see only what is drawn.
    EXPECT_EQ(textBoxOrigin({10, 1}, long300, centeredTextStyle).x, 640 - 255 * 16);
    const std::vector<PlacedWord> words = wrapped(std::string(250, 'w') + " 0123456789", 13);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].word, "0123");
}

TEST(TextBoxDeathTest, WrappedAndCentredIsRefusedWithItsLine) {
    Registry registry;
    EXPECT_EXIT(drawTextBox(registry, {11.5f, 8}, "Locked!", TextStyle{1.0f, 15.0f, true, uiTextColor}),
                testing::ExitedWithCode(1), "error: Drawing text centered and wrapped is not supported.\n");
}

TEST(ListBoxLayout, SizesAndCorners) {
    struct Case {
        std::string name;
        Vector2 anchor;
        ListOptions options;
        Vector2 topLeft;
        uint64_t width;
        uint64_t height;
    };
    const auto with = [](ListCorner corner, std::optional<float> width = std::nullopt,
                         std::optional<float> height = std::nullopt) {
        ListOptions options;
        options.corner = corner;
        options.width = width;
        options.height = height;
        return options;
    };
    // Three items, the longest 6 bytes: 3 tiles inside, 6 with the frame; 5 high.
    const std::vector<Case> cases{
        {"top left", {1, 3}, with(ListCorner::topLeft), {1, 3}, 6, 5},
        {"fixed width", {1, 3}, with(ListCorner::topLeft, 18.0f), {1, 3}, 21, 5},
        {"top right", {19, 7}, with(ListCorner::topRight), {13, 7}, 6, 5},
        {"bottom right", {19, 7}, with(ListCorner::bottomRight), {13, 2}, 6, 5},
        {"bottom left", {1, 10}, with(ListCorner::bottomLeft), {1, 5}, 6, 5},
        {"fixed height truncates", {0, 0}, with(ListCorner::topLeft, 2.9f, 2.7f), {0, 0}, 5, 2},
    };
    for (const Case& c : cases) {
        const ListBoxFrame frame = listBoxFrame(c.anchor, 3, 6, c.options);
        EXPECT_EQ(frame.topLeft.x, c.topLeft.x) << c.name;
        EXPECT_EQ(frame.topLeft.y, c.topLeft.y) << c.name;
        EXPECT_EQ(frame.width, c.width) << c.name;
        EXPECT_EQ(frame.height, c.height) << c.name;
    }
    // An odd longest item rounds up: 7 bytes need 4 tiles.
    EXPECT_EQ(listBoxFrame({0, 0}, 1, 7, ListOptions{}).width, 7u);
    EXPECT_EQ(listBoxFrame({0, 0}, 0, 0, ListOptions{}).height, 2u);
    const ListBoxFrame frame = listBoxFrame({1, 3}, 3, 6, ListOptions{});
    EXPECT_EQ(frame.itemPosition(2).x, 2);
    EXPECT_EQ(frame.itemPosition(2).y, 6);
}

TEST(ListBoxLayoutDeathTest, AWidthWithoutAnUnsignedValueIsFatal) {
    ListOptions negative;
    negative.width = -1.0f;
    EXPECT_DEATH(listBoxFrame({0, 0}, 1, 1, negative), "integer part of floating point value out of bounds");
    ListOptions notANumber;
    notANumber.height = std::nanf("");
    EXPECT_DEATH(listBoxFrame({0, 0}, 1, 1, notANumber),
                 "integer part of floating point value out of bounds");
}

} // namespace
} // namespace zvz
