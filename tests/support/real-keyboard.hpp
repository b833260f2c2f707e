// Real key presses for tests of the running game. The X server's test
// extension makes them as the keyboard does, so they reach the focused
// window and go through GLFW and raylib exactly as a player's keys go.
//
// Use it on a display of the test's own (PrivateDisplay, made before the
// window opens), since on a shared one other tests' windows take the focus:
// find the game's window (XWindowProbe::find with the
// title and the process id: the test's own for an in-process game), give it
// the focus, then press and release keys by their raylib codes. Hold a key
// for at least one frame: raylib samples whether a key is down when it polls
// its events, so a press and a release handled by one poll are never seen.
#pragma once

struct _XDisplay;

namespace zvz {

class RealKeyboard {
  public:
    RealKeyboard();
    ~RealKeyboard();
    RealKeyboard(const RealKeyboard&) = delete;
    RealKeyboard& operator=(const RealKeyboard&) = delete;

    // A display is there and offers the test extension.
    bool connected() const { return display_ != nullptr; }

    // Raises the window (an X window id, as XWindowProbe::window gives it)
    // and gives it the keyboard focus, again before every key.
    void focus(unsigned long window);

    // The key of a raylib key code (KEY_A, KEY_SPACE, KEY_PAGE_UP, ...) goes
    // down or up; returns once the X server has handled it. A code without
    // a key on the X side is a broken test (fatal to the test).
    void press(int raylibKey);
    void release(int raylibKey);

  private:
    void send(int raylibKey, bool down);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

} // namespace zvz
