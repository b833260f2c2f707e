// A shown window on an X server of the test program's own, for tests that
// press real keys (see real-keyboard.hpp): on the shared display, windows of
// tests running beside them would take the focus and the keys. Register it
// once per program, before anything opens a window:
//   auto* window = static_cast<test::KeyboardWindow*>(
//       testing::AddGlobalTestEnvironment(new test::KeyboardWindow(1920, 1080, "title")));
#pragma once

#include "support/private-display.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace zvz::test {

class KeyboardWindow : public testing::Environment {
  public:
    KeyboardWindow(int width, int height, const char* title)
        : window(width, height, title, WindowAndAudio::Shown::yes) {}

    void SetUp() override {
        display.emplace();
        window.SetUp();
    }
    void TearDown() override {
        window.TearDown();
        display.reset();
    }

    std::optional<PrivateDisplay> display;
    WindowAndAudio window;
};

} // namespace zvz::test
