/*
 * Sends fake key events through the X server's test extension to one chosen window. The
 * constructor keeps a display only if it offers the extension. focus stores the window, raises it
 * and gives it the focus. press and release both go through send, which turns the raylib code into
 * an X key symbol and then into a key code of the server's keyboard map, focuses the stored window
 * again, sends the event and waits until the server has handled it.
 */
#include "support/real-keyboard.hpp"

#include "support/real-keyboard-keys.hpp"

#include <cstdlib>
#include <fmt/format.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>

namespace zvz {
namespace {

Display* openWithTestExtension() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // A display without the extension is closed and left null, so connected() reports false.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

} // namespace

RealKeyboard::RealKeyboard() : display_(openWithTestExtension()) {}

RealKeyboard::~RealKeyboard() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void RealKeyboard::focus(unsigned long window) {
    window_ = window;
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void RealKeyboard::press(int raylibKey) {
    send(raylibKey, true);
}

void RealKeyboard::release(int raylibKey) {
    send(raylibKey, false);
}

void RealKeyboard::send(int raylibKey, bool down) {
    const KeySym symbol = keySymbolOfRaylibKey(raylibKey);
    // NoSymbol skips the lookup, and XKeysymToKeycode gives 0 when the keyboard map has no key for
    // the symbol; either way the code is 0 and the test aborts.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (code == 0) {
        fmt::print(stderr, "RealKeyboard: no X key for raylib key {}\n", raylibKey);
        std::abort();
    }
    // Without a window manager every window that opens takes the focus (GLFW
    // focuses on showing): it is given back right before each key.
    if (window_ != 0) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
}

} // namespace zvz
