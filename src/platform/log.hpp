// Log lines on standard error: the level word, a colon and a space, the
// message. No scopes, no timestamps; the level word is coloured only when
// standard error is a terminal.
#pragma once

#include <fmt/format.h>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace zvz {

enum class LogLevel { error, warning, info };

void writeLogLine(LogLevel level, std::string_view message);

// `value` fit to stand between quotes in a line: a line break, a NUL or any
// other control character, a quote and a backslash are written as escapes
// (\n, \x00, \", \\), so that a value from a file can neither end the line
// early nor forge the next one. Other bytes pass unchanged.
std::string escapedForLine(std::string_view value);

// The message is formatted into a buffer on the stack (the heap only for a
// long one), so that a warning the world step gives does not allocate.
template <class... Args> void logLine(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer message;
    fmt::format_to(std::back_inserter(message), format, std::forward<Args>(args)...);
    writeLogLine(level, std::string_view(message.data(), message.size()));
}

template <class... Args> void logError(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::error, format, std::forward<Args>(args)...);
}

template <class... Args> void logWarning(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::warning, format, std::forward<Args>(args)...);
}

template <class... Args> void logInfo(fmt::format_string<Args...> format, Args&&... args) {
    logLine(LogLevel::info, format, std::forward<Args>(args)...);
}

} // namespace zvz
