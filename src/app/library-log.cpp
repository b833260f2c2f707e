#include "app/library-log.hpp"

#include "platform/log.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <raylib.h>
#include <string_view>

namespace zvz {
namespace {

// Room for a path as long as the system opens (4096 bytes) with raylib's
// words around it; a longer text is cut.
constexpr size_t libraryLineLength = 4096 + 512;

// raylib formats its lines itself and prints them on standard output as
// they are, paths of files included; here they are formatted into a bounded
// buffer and the whole text is escaped as a path, the most it ever holds
// from a file. A line of raylib's fatal level is the game's error: raylib
// would end the program after it, but the game checks what failed (the
// window, the audio device) and ends with its own line and status.
void writeLibraryLine(int logLevel, const char* format, va_list arguments) {
    std::array<char, libraryLineLength> text{};
    const int written = std::vsnprintf(text.data(), text.size(), format, arguments);
    const std::string_view formatted =
        written < 0 ? std::string_view(format)
                    : std::string_view(text.data(), std::min<size_t>(written, text.size() - 1));
    const LogLevel level = logLevel >= LOG_ERROR     ? LogLevel::error
                           : logLevel == LOG_WARNING ? LogLevel::warning
                                                     : LogLevel::info;
    writeLogLine(level, escapedForLine(formatted, LineValue::path));
}

} // namespace

void routeLibraryLog() {
    // All of raylib's lines from its info level up, not only its warnings:
    // they name the graphics driver and every file loaded and released, in
    // order, which is what a report of a drawing or sound fault needs (and
    // what shows that the shutdown releases the textures while the window is
    // open). On the game's one stream they now stand in order among its
    // lines. Its debug lines exist only in a debug build of raylib.
    SetTraceLogLevel(LOG_INFO);
    SetTraceLogCallback(writeLibraryLine);
}

} // namespace zvz
