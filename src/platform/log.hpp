// Log lines on standard error: the level word, a colon and a space, the
// message. No scopes, no timestamps; the level word is coloured only when
// standard error is a terminal.
#pragma once

#include <fmt/format.h>
#include <string_view>
#include <utility>

namespace zvz {

enum class LogLevel { error, warning, info };

void writeLogLine(LogLevel level, std::string_view message);

template <class... Args> void logError(fmt::format_string<Args...> format, Args&&... args) {
    writeLogLine(LogLevel::error, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args> void logWarning(fmt::format_string<Args...> format, Args&&... args) {
    writeLogLine(LogLevel::warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args> void logInfo(fmt::format_string<Args...> format, Args&&... args) {
    writeLogLine(LogLevel::info, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace zvz
