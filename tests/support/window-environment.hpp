// A hidden window and the (null) audio device, open for a whole test
// program, for tests that load textures, fonts and sounds or draw. Register
// it once per program:
//   testing::AddGlobalTestEnvironment(new WindowAndAudio(1920, 1080, "hud"));
// Tests that press keys on it want it shown: a hidden window takes no focus.
#pragma once

#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace zvz::test {

class WindowAndAudio : public testing::Environment {
  public:
    enum class Shown : bool { no, yes };

    WindowAndAudio(int width, int height, const char* title, Shown shown = Shown::no)
        : width_(width), height_(height), title_(title), shown_(shown) {}

    void SetUp() override;
    void TearDown() override;

  private:
    int width_;
    int height_;
    const char* title_;
    Shown shown_;
    std::unique_ptr<XWindowProbe> display_;
};

} // namespace zvz::test
