// An X server of a test's own (Xvfb), made the process's display. Tests that
// press real keys need one: on a shared display every window that opens
// takes the keyboard focus (GLFW focuses on showing, and there is no window
// manager to say otherwise), so windows of tests running beside them would
// catch their keys, and losing the focus releases every held key.
//
// Make it before the window opens (before InitWindow): it sets DISPLAY for
// the whole process and puts the old value back when it goes.
#pragma once

#include <optional>
#include <string>

namespace zvz {

class PrivateDisplay {
  public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The server is up and DISPLAY names it.
    bool started() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

  private:
    int pid_ = -1;
    std::string name_;
    std::optional<std::string> previousDisplay_;
};

} // namespace zvz
