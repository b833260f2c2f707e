/*
 * Finds a test's window over an X connection and inspects it from outside. The probe opens the
 * display when it is built, retrying for a few seconds, and installs an error handler so a
 * vanished window makes requests fail instead of ending the process. find walks the window tree
 * from the root, depth first, and stores the first viewable window whose name and _NET_WM_PID both
 * match. geometry, pixels, countLitPixels and requestClose all act on that stored id, which stays
 * 0 until a find succeeds.
 */
#include "support/x-window.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zvz {
namespace {

std::optional<long> windowPid(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // With only_if_exists set, an atom no client has created comes back as None, so no window can
    // carry a pid yet.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None || XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                              &format, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<long> pid;
    // Xlib returns 32-bit format data as an array of long, so one item is read as a long.
    if (data != nullptr && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

Window findByTitle(Display* display, Window window, std::string_view title, int pid) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        // A window without _NET_WM_PID gives nullopt, which never equals an int, so it never
        // matches.
        const bool matches = title == name && windowPid(display, window) == pid;
        XFree(name);
        XWindowAttributes attributes;
        // IsViewable excludes unmapped windows and windows with an unmapped ancestor; the
        // attributes are fetched only for a window whose name and pid already match.
        if (matches && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // The search stops at the first hit, taking children in XQueryTree order, bottom of the stack
    // first.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        found = findByTitle(display, children[i], title, pid);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The window may go away between two requests (the game ends); a failed
// request then reads as "nothing found" instead of ending the test process.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// An X server that has just lost its last client resets and refuses
// connections for a moment; a display that is there answers within this.
Display* openDisplay() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Display* display = XOpenDisplay(nullptr);
    // The retry happens only when DISPLAY is set; 20 ms pauses within 5 s give at most about 250
    // attempts.
    while (display == nullptr && std::getenv("DISPLAY") != nullptr &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

} // namespace

XWindowProbe::XWindowProbe() : display_(openDisplay()) {
    XSetErrorHandler(ignoreXError);
}

XWindowProbe::~XWindowProbe() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool XWindowProbe::find(std::string_view title, int pid) {
    // Each call replaces the stored id, resetting it to 0 on a miss.
    window_ = findByTitle(display_, DefaultRootWindow(display_), title, pid);
    return window_ != 0;
}

std::optional<WindowGeometry> XWindowProbe::geometry() const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) {
        return std::nullopt;
    }
    return WindowGeometry{attributes.width, attributes.height};
}

int XWindowProbe::countLitPixels(int x, int y, int width, int height) const {
    const std::vector<uint32_t> read = pixels(x, y, width, height);
    if (read.empty()) {
        // A return of -1 separates an unreadable rectangle from a black one, which counts 0.
        return -1;
    }
    return static_cast<int>(
        std::count_if(read.begin(), read.end(), [](uint32_t pixel) { return pixel != 0; }));
}

std::vector<uint32_t> XWindowProbe::pixels(int x, int y, int width, int height) const {
    XImage* image = XGetImage(display_, window_, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<uint32_t> read;
    // The product is taken in size_t so a large width times height does not overflow int.
    read.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Only the low 24 bits are kept, so 0xFF102030 reads as 0x102030.
            read.push_back(static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return read;
}

void XWindowProbe::requestClose() const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    // The request is flushed now, since no later call here is sure to flush it.
    XFlush(display_);
}

} // namespace zvz
