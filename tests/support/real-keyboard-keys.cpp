#include "support/real-keyboard-keys.hpp"

// Only X's key symbols here: its other headers name types that raylib's name too.
#include <array>
#include <raylib.h>
#include <utility>
#include <X11/keysym.h>

namespace zvz {
namespace {

// raylib's codes of the keys that are not letters or digits, to X's key symbols.
constexpr std::array<std::pair<int, unsigned long>, 22> namedKeys{{
    {KEY_SPACE, XK_space},
    {KEY_ESCAPE, XK_Escape},
    {KEY_ENTER, XK_Return},
    {KEY_TAB, XK_Tab},
    {KEY_BACKSPACE, XK_BackSpace},
    {KEY_PAGE_UP, XK_Prior},
    {KEY_PAGE_DOWN, XK_Next},
    {KEY_LEFT_SHIFT, XK_Shift_L},
    {KEY_RIGHT_SHIFT, XK_Shift_R},
    {KEY_LEFT_CONTROL, XK_Control_L},
    {KEY_RIGHT_CONTROL, XK_Control_R},
    {KEY_LEFT_ALT, XK_Alt_L},
    {KEY_RIGHT, XK_Right},
    {KEY_LEFT, XK_Left},
    {KEY_DOWN, XK_Down},
    {KEY_UP, XK_Up},
    {KEY_HOME, XK_Home},
    {KEY_END, XK_End},
    {KEY_F1, XK_F1},
    {KEY_F2, XK_F2},
    {KEY_F3, XK_F3},
    {KEY_F4, XK_F4},
}};

} // namespace

unsigned long keySymbolOfRaylibKey(int raylibKey) {
    // raylib numbers letters and digits by their ASCII capitals; X's key
    // symbols for them are the lower-case ASCII codes.
    if (raylibKey >= KEY_A && raylibKey <= KEY_Z) {
        return static_cast<unsigned long>(XK_a + (raylibKey - KEY_A));
    }
    if (raylibKey >= KEY_ZERO && raylibKey <= KEY_NINE) {
        return static_cast<unsigned long>(XK_0 + (raylibKey - KEY_ZERO));
    }
    for (const auto& [key, symbol] : namedKeys) {
        if (key == raylibKey) {
            return symbol;
        }
    }
    return 0;
}

} // namespace zvz
