/*
 * Provides the drawing helpers that the heads-up display and pause menu share, on raylib with the
 * game font from the registry context. Most positions are tiles converted by tilesToPixels.
 * drawUiText and fillRect take pixels, and drawTileMarker uses a fixed pixel spot. A panel is a
 * translucent black rectangle under frame tiles from the UI sheet. A text box either draws one
 * line at an origin from textBoxOrigin or draws wrapped words that layoutWrappedText places. A
 * list box sizes its panel from the item count and the longest item.
 */
#include "interface/ui-drawing.hpp"

#include "assets/asset-lookup.hpp"
#include "assets/game-font.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace zvz {
namespace {

// Exit status for a text style that asks for both wrapping and centring.
constexpr int statusUnsupportedText = 1;
constexpr Color white{255, 255, 255, 255};

void drawSheetTile(Texture2D sheet, UiSheetTile tile, Vector2 pixels) {
    DrawTexturePro(sheet, tile.source(), Rectangle{pixels.x, pixels.y, uiTilePixels, uiTilePixels},
                   Vector2{0, 0}, 0.0f, white);
}

} // namespace

void drawUiText(Registry& registry, const char* text, Vector2 at, float fontSize, Color color) {
    DrawTextEx(registry.context<GameFont>().font, text, at, fontSize, 0.0f, color);
}

void drawPanel(Registry& registry, Vector2 min, Vector2 max) {
    checkPanelSize(min, max);
    const Texture2D sheet = getTextureByName(registry, uiSheetName);
    // The 60 % black backing is drawn first so that the frame tiles cover its edges.
    DrawRectangleV(tilesToPixels(min), tilesToPixels(Vector2{max.x - min.x, max.y - min.y}),
                   ColorAlpha(BLACK, 0.6f));
    forEachPanelTile(min, max,
                     [&](UiSheetTile tile, Vector2 at) { drawSheetTile(sheet, tile, tilesToPixels(at)); });
}

void drawTextBox(Registry& registry, Vector2 position, std::string_view text, const TextStyle& style) {
    // The combination is rejected before anything is drawn, and the process ends with status 1.
    if (style.wrapWidth && style.centered) {
        logError("Drawing text centered and wrapped is not supported.");
        exitWithoutTeardown(statusUnsupportedText);
    }
    const TextBuffer buffer(text);
    const Font font = registry.context<GameFont>().font;
    // fontScale multiplies the UI font size. 1.0 draws at uiFontSize.
    const float fontSize = uiFontSize * style.fontScale;
    if (!style.wrapWidth) {
        DrawTextEx(font, buffer.c_str(), textBoxOrigin(position, buffer.view(), style), fontSize, 0.0f,
                   style.color);
        return;
    }
    // Each word is copied into a terminated buffer because raylib measures and draws C strings.
    const auto measure = [&](std::string_view word) {
        return MeasureTextEx(font, TextBuffer(word).c_str(), fontSize, 0.0f).x;
    };
    layoutWrappedText(position, buffer.view(), style, measure, [&](std::string_view word, Vector2 at) {
        DrawTextEx(font, TextBuffer(word).c_str(), at, fontSize, 0.0f, style.color);
    });
}

void drawListBox(Registry& registry, Vector2 anchor, Iterator<std::string_view>& items,
                 const ListOptions& options) {
    size_t count = 0;
    size_t longest = 0;
    // The first pass only counts the items and finds the longest. reset must give back the same
    // items for the drawing pass.
    while (const std::optional<std::string_view> item = items.next()) {
        ++count;
        longest = std::max(longest, item->size());
    }
    items.reset();

    const ListBoxFrame frame = listBoxFrame(anchor, count, longest, options);
    drawPanel(registry, frame.topLeft, frame.bottomRight());
    // Example: a frame 18 tiles wide gets a highlight 16.5 tiles wide.
    const float highlightWidth = (static_cast<float>(frame.width) - 1.5f) * uiTilePixels;
    size_t index = 0;
    while (const std::optional<std::string_view> item = items.next()) {
        const Vector2 at = frame.itemPosition(index);
        // An empty selection never equals an index, so no row is highlighted.
        if (options.selected != index) {
            drawTextBox(registry, at, *item, TextStyle{1.0f, std::nullopt, false, options.textColor});
        } else {
            // The highlight is one tile high and starts a quarter tile up and left of the text.
            // The pointer tile sits 1.25 tiles left of it.
            DrawRectangleV(tilesToPixels(Vector2{at.x - 0.25f, at.y - 0.25f}),
                           Vector2{highlightWidth, uiTilePixels}, options.highlightColor);
            drawTextBox(registry, at, *item, TextStyle{1.0f, std::nullopt, false, options.selectedTextColor});
            drawSheetTile(getTextureByName(registry, uiSheetName), listPointer,
                          tilesToPixels(Vector2{at.x - 1.25f, at.y - 0.25f}));
        }
        ++index;
    }
}

void drawTileMarker(Registry& registry, UiSheetTile tile) {
    drawSheetTile(getTextureByName(registry, uiSheetName), tile, Vector2{608, 416});
}

void drawIcon(const TextureComponent& icon, Vector2 position) {
    // Without a source rectangle the whole texture is drawn.
    Rectangle source{0, 0, static_cast<float>(icon.texture.width), static_cast<float>(icon.texture.height)};
    if (icon.hasSource) {
        source = {icon.sourceMin.x, icon.sourceMin.y, icon.sourceMax.x - icon.sourceMin.x,
                  icon.sourceMax.y - icon.sourceMin.y};
    }
    const Vector2 at = tilesToPixels(position);
    // The destination is four times the source size and is computed before the flip, so it stays
    // positive. A negative source width then mirrors the sprite horizontally.
    const Rectangle destination{at.x, at.y, source.width * 4.0f, source.height * 4.0f};
    if (icon.flipped) {
        source.width = -source.width;
    }
    DrawTexturePro(icon.texture, source, destination, Vector2{0, 0}, 0.0f, white);
}

void drawNumber(Registry& registry, Vector2 position, uint16_t value) {
    char digits[textBufferCapacity];
    *fmt::format_to_n(digits, sizeof(digits) - 1, "{}", value).out = '\0';
    drawUiText(registry, digits, tilesToPixels(position), uiFontSize, uiTextColor);
}

void drawTimes(Registry& registry, Vector2 position) {
    drawUiText(registry, "x", tilesToPixels(position), uiFontSize, uiTextColor);
}

void fillRect(Vector2 min, Vector2 max, Color color) {
    const Vector2 size{max.x - min.x, max.y - min.y};
    const Vector2 half{size.x / 2.0f, size.y / 2.0f};
    // Centring with a half-size origin and no rotation puts the top-left at min. Example: min (10,
    // 20) and max (30, 40) give centre (20, 30) and origin (10, 10).
    DrawRectanglePro(Rectangle{min.x + half.x, min.y + half.y, size.x, size.y}, half, 0.0f, color);
}

} // namespace zvz
