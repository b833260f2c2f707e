// The one interface font: the project's font asset "Fatality.ttf", rendered
// at 18 pixels for a fixed set of 77 characters with point filtering, held
// by the GameFont context record. Every text of the heads-up display, the
// menus and the debug labels is drawn with it.
#pragma once

#include "entity-world/registry.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct GameFont {
    static constexpr std::string_view typeName = "raylib.Font";

    Font font{};
};

inline constexpr std::string_view gameFontName = "Fatality.ttf";
inline constexpr int gameFontSize = 18;
// The glyphs the atlas holds, in this order; the space is not among them.
inline constexpr const char* gameFontCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖabcdefghijklmnopqrstuvwxyzåäöǫ0123456789.,!?:;'\"";

// Loads the font named by the asset "Fatality.ttf" and registers it. A
// missing, ambiguous or unloadable font logs its line and ends the program
// with status 1.
void loadFont(Registry& registry);

// Gives the font back to raylib and removes the record; at shutdown, while
// the window is still open.
void unloadFont(Registry& registry);

// "Could not load font \"<path>\": error.LoadFont"
void logFontLoadFailed(std::string_view path);

} // namespace zvz
