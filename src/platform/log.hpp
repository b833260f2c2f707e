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

// What a value from a file is, for how much of it `escapedForLine` escapes
// beyond the control characters, which it always escapes.
enum class LineValue {
    // A name, key, id or text between quotes: a quote and a backslash too, so
    // that where the value ends is never in doubt.
    name,
    // A path between quotes: a quote too. A backslash is the separator the
    // game joins its paths with and passes.
    path,
    // Bytes of a file shown as they stand, quotes and backslashes included
    // (the JSON report's window, whose caret counts columns in it).
    fileText,
};

// `value` fit to stand in a line: a line break, a carriage return, a NUL, an
// ESC or any other control character (DEL among them) is written as an
// escape (\n, \r, \t, \x00, \x1b, \x7f), so that a value from a file can
// neither end the line early, forge the next one, overwrite it nor drive
// the terminal; quotes and backslashes as `kind` says. So is every byte
// that is not part of well-formed UTF-8 (\x9b, \xc0\xaf), and every byte of
// a C1 control, of the line and paragraph separators and of the
// direction controls (\xc2\x9b, \xe2\x80\xa8, \xe2\x80\xae). Other UTF-8
// passes unchanged.
std::string escapedForLine(std::string_view value, LineValue kind = LineValue::name);

// `escapedForLine(value, kind)` handed to `write` a piece at a time, with no
// allocation: the fatal report escapes the names in its trace from inside a
// signal handler.
void writeEscapedForLine(std::string_view value, LineValue kind, void (*write)(std::string_view));

// Where the byte at `offset` of `value` starts in `escapedForLine(value,
// kind)`: a character cut by `offset` is escaped there as it is in the
// whole value, not as it would be cut short. `offset` may be the size.
size_t escapedOffset(std::string_view value, size_t offset, LineValue kind);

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
