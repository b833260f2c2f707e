// Where the screen-space interface puts things, without drawing them: the
// UI tile grid, the frame tiles of a nine-slice panel, the words of a text
// box and the frame of a list box. The drawing primitives (ui-drawing.hpp)
// draw what these compute; keeping the arithmetic apart lets it be checked
// without a window.
//
// Positions are in UI tiles of 64 screen pixels: a 16-pixel tile of the UI
// sheet drawn at scale 4. The 1920 x 1080 window is 30 x 16.875 tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

inline constexpr float uiTilePixels = 64.0f;
inline constexpr float uiSheetTileSize = 16.0f;

inline constexpr Color uiTextColor{200, 200, 200, 255};
inline constexpr Color uiSelectedTextColor{0, 0, 0, 255};
inline constexpr Color uiTitleColor{255, 255, 255, 255};
inline constexpr float uiFontSize = 28.0f;

// A tile of the UI sheet by column and row; the sheet puts a 2-pixel border
// around each 16 x 16 tile.
struct UiSheetTile {
    int column = 0;
    int row = 0;

    constexpr Rectangle source() const {
        return {20.0f * static_cast<float>(column) + 2.0f, 20.0f * static_cast<float>(row) + 2.0f,
                uiSheetTileSize, uiSheetTileSize};
    }
};

inline constexpr UiSheetTile panelTopLeft{20, 21};
inline constexpr UiSheetTile panelTop{17, 21};
inline constexpr UiSheetTile panelTopRight{21, 21};
inline constexpr UiSheetTile panelLeft{15, 21};
inline constexpr UiSheetTile panelRight{14, 21};
inline constexpr UiSheetTile panelBottomLeft{18, 21};
inline constexpr UiSheetTile panelBottom{16, 21};
inline constexpr UiSheetTile panelBottomRight{19, 21};
inline constexpr UiSheetTile listPointer{14, 20};
inline constexpr UiSheetTile pageMarker{16, 20};
inline constexpr UiSheetTile lastPageMarker{15, 20};

inline constexpr Vector2 tilesToPixels(Vector2 tiles) {
    return {tiles.x * uiTilePixels, tiles.y * uiTilePixels};
}

struct TextStyle {
    float fontScale = 1.0f;
    std::optional<float> wrapWidth; // in tiles
    bool centered = false;
    Color color = uiTextColor;
};

inline constexpr TextStyle plainTextStyle{1.0f, std::nullopt, false, uiTextColor};
inline constexpr TextStyle centeredTextStyle{1.0f, std::nullopt, true, uiTextColor};
inline constexpr TextStyle tabTitleStyle{1.0f, std::nullopt, true, uiTitleColor};
inline constexpr TextStyle wrappedTextStyle(float widthInTiles) {
    return {1.0f, widthInTiles, false, uiTextColor};
}

// Texts are drawn from a buffer of this many bytes, NUL included.
inline constexpr size_t textBufferCapacity = 256;

// The text a text box draws: at most 255 bytes of it, cut before a UTF-8
// sequence that would not fit whole, so a long dialogue line or quest text
// is shortened, never written past the buffer.
std::string_view fittedText(std::string_view text);

// A copy of a text in a fixed NUL-terminated buffer, for raylib's C strings.
class TextBuffer {
  public:
    explicit TextBuffer(std::string_view text);
    const char* c_str() const { return bytes; }
    std::string_view view() const { return {bytes, length}; }

  private:
    char bytes[textBufferCapacity];
    size_t length = 0;
};

// Visits the frame tiles of the panel from `min` to `max` (tiles) in drawing
// order: top row, then the left and right edge of each inner row, then the
// bottom row. A panel narrower or lower than 2 tiles is a broken contract.
template <class Visit> void forEachPanelTile(Vector2 min, Vector2 max, Visit&& visit);

// Screen pixels where a text box puts its text before any wrapping: centred
// texts count 8 unscaled pixels per byte and 8 per line.
Vector2 textBoxOrigin(Vector2 position, std::string_view text, const TextStyle& style);

// Lays a wrapped text box out word by word: `measure(word)` gives a word's
// width in screen pixels at the style's font size, `place(word, at)` receives
// each word with its screen position. Lines break at every "\n" and before a
// word that does not fit what is left of the line; a word wider than the
// whole line gets a line of its own and overhangs.
template <class Measure, class Place>
void layoutWrappedText(Vector2 position, std::string_view text, const TextStyle& style, Measure&& measure,
                       Place&& place);

enum class ListCorner : uint8_t { bottomRight, bottomLeft, topRight, topLeft };

struct ListOptions {
    std::optional<size_t> selected;
    std::optional<float> width;  // inner width in tiles; by default from the longest item
    std::optional<float> height; // panel height in tiles; by default the item count plus 2
    ListCorner corner = ListCorner::topLeft;
    Color textColor = uiTextColor;
    Color selectedTextColor = uiSelectedTextColor;
    Color highlightColor = uiTextColor;
};

struct ListBoxFrame {
    Vector2 topLeft{};
    uint64_t width = 0; // panel width in tiles
    uint64_t height = 0;

    Vector2 bottomRight() const {
        return {topLeft.x + static_cast<float>(width), topLeft.y + static_cast<float>(height)};
    }
    // Where item `index` starts.
    Vector2 itemPosition(size_t index) const {
        return {topLeft.x + 1.0f, topLeft.y + 1.0f + static_cast<float>(index)};
    }
};

// The panel of a list of `itemCount` items whose longest is `longestItem`
// bytes, hung from `anchor` by the options' corner. Two characters fit a
// tile; the panel adds three tiles of frame and pointer to the inner width.
ListBoxFrame listBoxFrame(Vector2 anchor, size_t itemCount, size_t longestItem, const ListOptions& options);

// Fatal unless the panel from `min` to `max` is at least 2 x 2 tiles.
void checkPanelSize(Vector2 min, Vector2 max);

// A float turned into an unsigned count the way a truncating cast does; a
// negative, too large or not-a-number value is a broken contract (fatal).
uint64_t truncatedCount(float value);

template <class Visit> void forEachPanelTile(Vector2 min, Vector2 max, Visit&& visit) {
    checkPanelSize(min, max);
    const auto inner = [](float size) { return size - 2.0f > 0.0f ? static_cast<uint64_t>(size - 2.0f) : 0; };
    const uint64_t innerWidth = inner(max.x - min.x);
    const uint64_t innerHeight = inner(max.y - min.y);
    const float right = min.x + static_cast<float>(innerWidth) + 1.0f;
    const float bottom = min.y + static_cast<float>(innerHeight) + 1.0f;
    const auto along = [&](uint64_t i) { return min.x + 1.0f + static_cast<float>(i); };

    visit(panelTopLeft, Vector2{min.x, min.y});
    for (uint64_t i = 0; i < innerWidth; ++i) {
        visit(panelTop, Vector2{along(i), min.y});
    }
    visit(panelTopRight, Vector2{right, min.y});
    for (uint64_t j = 0; j < innerHeight; ++j) {
        const float y = min.y + 1.0f + static_cast<float>(j);
        visit(panelLeft, Vector2{min.x, y});
        visit(panelRight, Vector2{right, y});
    }
    visit(panelBottomLeft, Vector2{min.x, bottom});
    for (uint64_t i = 0; i < innerWidth; ++i) {
        visit(panelBottom, Vector2{along(i), bottom});
    }
    visit(panelBottomRight, Vector2{right, bottom});
}

template <class Measure, class Place>
void layoutWrappedText(Vector2 position, std::string_view text, const TextStyle& style, Measure&& measure,
                       Place&& place) {
    const Vector2 start = textBoxOrigin(position, text, style);
    const float maxWidth = (style.wrapWidth.value_or(0.0f) - 1.0f) * style.fontScale * uiTilePixels;
    const float lineHeight = 32.0f * style.fontScale;
    const float spaceWidth = measure(std::string_view(" "));

    Vector2 at = start;
    std::string_view rest = fittedText(text);
    while (true) {
        const size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        at.x = start.x;
        float remaining = maxWidth;
        while (!line.empty()) {
            const size_t wordEnd = line.find(' ');
            const std::string_view word = line.substr(0, wordEnd);
            line = wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);
            if (word.empty()) {
                continue;
            }
            const float wordWidth = measure(word);
            if (remaining < wordWidth) {
                at.y += lineHeight;
                at.x = start.x;
            }
            place(word, at);
            const float advance = wordWidth + spaceWidth;
            // A word that did not fit began a fresh line.
            remaining = (wordWidth <= remaining ? remaining : maxWidth) - advance;
            at.x += advance;
        }
        at.y += lineHeight;
        if (lineEnd == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(lineEnd + 1);
    }
}

} // namespace zvz
