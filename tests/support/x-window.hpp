// A small X client for tests that look at the game's window from outside, as
// a user and a window manager would: find it by title, read its pixels, ask
// it to close.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace zvz {

struct WindowGeometry {
    int width = 0;
    int height = 0;
};

class XWindowProbe {
  public:
    XWindowProbe();
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe&) = delete;
    XWindowProbe& operator=(const XWindowProbe&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Looks for a viewable window with this title that belongs to process `pid`.
    bool find(std::string_view title, int pid);
    // The X id of the window found last.
    unsigned long window() const { return window_; }
    std::optional<WindowGeometry> geometry() const;
    // Pixels in the rectangle whose colour is not black.
    int countLitPixels(int x, int y, int width, int height) const;
    // The rectangle's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
    std::vector<uint32_t> pixels(int x, int y, int width, int height) const;
    // A WM_DELETE_WINDOW request, as a window manager sends when the user closes the window.
    void requestClose() const;

  private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

} // namespace zvz
