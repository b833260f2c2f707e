#include "interface/ui-layout.hpp"

#include "platform/panic.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zvz {

std::string_view fittedText(std::string_view text) {
    constexpr size_t capacity = textBufferCapacity - 1;
    if (text.size() <= capacity) {
        return text;
    }
    size_t length = capacity;
    // Step back over continuation bytes to the start of the sequence that
    // does not fit, so no glyph is drawn from half a character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) {
        --length;
    }
    return text.substr(0, length);
}

TextBuffer::TextBuffer(std::string_view text) {
    const std::string_view fitted = fittedText(text);
    std::memcpy(bytes, fitted.data(), fitted.size());
    length = fitted.size();
    bytes[length] = '\0';
}

void checkPanelSize(Vector2 min, Vector2 max) {
    if (!(max.x - min.x >= 2.0f) || !(max.y - min.y >= 2.0f)) {
        panicUnreachable();
    }
}

Vector2 textBoxOrigin(Vector2 position, std::string_view text, const TextStyle& style) {
    // Unscaled pixels: a tile is 16 of them, drawn 4 times as large.
    Vector2 unscaled{position.x * uiSheetTileSize, position.y * uiSheetTileSize};
    if (style.centered) {
        unscaled.x -= 4.0f * style.fontScale * static_cast<float>(fittedText(text).size());
        unscaled.y -= 4.0f * style.fontScale;
    }
    return {unscaled.x * 4.0f, unscaled.y * 4.0f};
}

uint64_t truncatedCount(float value) {
    // 2^64 as a float; anything at or above it has no unsigned 64-bit value.
    constexpr float limit = 18446744073709551616.0f;
    const float truncated = std::trunc(value);
    if (!(truncated >= 0.0f) || !(truncated < limit)) {
        panic("integer part of floating point value out of bounds");
    }
    return static_cast<uint64_t>(truncated);
}

ListBoxFrame listBoxFrame(Vector2 anchor, size_t itemCount, size_t longestItem, const ListOptions& options) {
    const float innerWidth = options.width.value_or(std::ceil(static_cast<float>(longestItem) * 0.5f));
    ListBoxFrame frame;
    frame.width = truncatedCount(innerWidth) + 3;
    frame.height = options.height ? truncatedCount(*options.height) : itemCount + 2;
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    switch (options.corner) {
    case ListCorner::bottomRight:
        frame.topLeft = {anchor.x - width, anchor.y - height};
        break;
    case ListCorner::bottomLeft:
        frame.topLeft = {anchor.x, anchor.y - height};
        break;
    case ListCorner::topRight:
        frame.topLeft = {anchor.x - width, anchor.y};
        break;
    case ListCorner::topLeft:
        frame.topLeft = anchor;
        break;
    }
    return frame;
}

} // namespace zvz
