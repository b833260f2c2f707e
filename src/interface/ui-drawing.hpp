// The primitives every screen-space picture is drawn from: a nine-slice panel
// of the UI sheet "tileset-initial.png", a text box that centres or wraps, a
// list box with its highlight and pointer, single sheet tiles, icons, numbers
// and filled rectangles. They draw with raylib between `EndMode2D` and
// `EndDrawing`, in the one interface font, and allocate nothing.
#pragma once

#include "assets/sprite.hpp"
#include "entity-world/iterator.hpp"
#include "entity-world/registry.hpp"
#include "interface/ui-layout.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

inline constexpr std::string_view uiSheetName = "tileset-initial.png";

// The frame of the panel from `min` to `max` (tiles) over a translucent black
// background; it has no centre tile. Fatal below 2 x 2 tiles.
void drawPanel(Registry& registry, Vector2 min, Vector2 max);

// Text at a tile position. A style both wrapped and centred is refused: the
// error line "Drawing text centered and wrapped is not supported." and exit
// status 1.
void drawTextBox(Registry& registry, Vector2 position, std::string_view text, const TextStyle& style);

// A panel listing the items, hung from `anchor` by the options' corner; the
// selected item gets a highlight bar and the pointer tile. The iterator is
// walked twice (sizes, then drawing); items past a fixed height still draw.
void drawListBox(Registry& registry, Vector2 anchor, Iterator<std::string_view>& items,
                 const ListOptions& options);

// One tile of the UI sheet at the dialogue window's marker place, (608, 416).
void drawTileMarker(Registry& registry, UiSheetTile tile);

// An item's sprite at 4 times its pixel size, top-left at the tile position.
void drawIcon(const TextureComponent& icon, Vector2 position);

void drawNumber(Registry& registry, Vector2 position, uint16_t value);

// The "x" between an icon and its count.
void drawTimes(Registry& registry, Vector2 position);

// A filled rectangle between two corners in screen pixels.
void fillRect(Vector2 min, Vector2 max, Color color);

// The one interface font, at the given size in pixels with spacing 0.
void drawUiText(Registry& registry, const char* text, Vector2 at, float fontSize, Color color);

} // namespace zvz
