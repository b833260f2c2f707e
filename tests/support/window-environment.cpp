#include "support/window-environment.hpp"

#include <raylib.h>

#if defined(__SANITIZE_ADDRESS__)
// The OpenGL driver is unloaded before the leak check runs at exit, so its own
// allocations show up without a module name and cannot be suppressed by name.
// Every program that opens the window links this file; leaks of our code are
// caught by the tests that load no driver.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace zvz::test {

void WindowAndAudio::SetUp() {
    // Waits out a reset of the X server between two test programs.
    display_ = std::make_unique<XWindowProbe>();
    SetTraceLogLevel(LOG_WARNING);
    if (shown_ == Shown::no) {
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
    }
    InitWindow(width_, height_, title_);
    InitAudioDevice();
}

void WindowAndAudio::TearDown() {
    CloseAudioDevice();
    CloseWindow();
    display_.reset();
}

} // namespace zvz::test
