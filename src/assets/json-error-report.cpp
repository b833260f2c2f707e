#include "assets/json-error-report.hpp"

#include "assets/json-reader.hpp"
#include "platform/log.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace zvz {
namespace {

constexpr size_t windowReach = 40;
// "error: " and "Input: " together: the caret then stands under the cursor's
// byte of the "Input: " line above it.
constexpr size_t caretIndent = 14;

void writeCaretLine(size_t spaces) {
    // The caret line is built in a fixed buffer.
    std::array<char, 1024> line{};
    const size_t count = std::min(spaces, line.size() - 2);
    std::fill_n(line.begin(), count, ' ');
    line[count] = '^';
    line[count + 1] = '\n';
    std::fwrite(line.data(), 1, count + 2, stdout);
    errno = 0;
    if (std::fflush(stdout) != 0) {
        logError("Could not flush: {}", errorFromErrno(errno));
    }
}

} // namespace

JsonInputWindow jsonInputWindow(std::span<const char> input, size_t cursor) {
    const std::string_view bytes(input.data(), input.size());
    cursor = std::min(cursor, bytes.size());
    const size_t lastNewline = cursor == 0 ? std::string_view::npos : bytes.rfind('\n', cursor - 1);
    const size_t lineStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    const size_t nextNewline = bytes.find('\n', cursor);
    size_t end = std::min(bytes.size(), cursor + windowReach);
    if (nextNewline != std::string_view::npos && nextNewline < end) {
        end = nextNewline;
    }
    const size_t start = std::max(lineStart, cursor < windowReach ? 0 : cursor - windowReach);
    return {start, end};
}

void reportJsonError(const JsonReader& reader, Error error) {
    reportJsonError(reader.input(), reader.cursor(), error);
}

void reportJsonError(std::span<const char> input, size_t cursor, Error error) {
    logJsonErrorOffset(cursor, error);
    const JsonInputWindow window = jsonInputWindow(input, cursor);
    const std::string_view shownBytes(input.data() + window.start, window.end - window.start);
    logJsonInputWindow(shownBytes);
    // Under the cursor's byte as the window is printed, its escapes counted:
    // a character the cursor cuts is escaped whole in the window, as the
    // bytes before the cursor alone would not be.
    const size_t shown = std::min(cursor, input.size());
    writeCaretLine(escapedOffset(shownBytes, shown - window.start, LineValue::fileText) + (cursor - shown) +
                   caretIndent);
}

void logJsonErrorOffset(size_t offset, Error error) {
    logError("Error parsing json at {}: {}", offset, error);
}

void logJsonInputWindow(std::string_view window) {
    logError("Input: {}", escapedForLine(window, LineValue::fileText));
}

void logJsonFileLoadFailed(std::string_view path, Error error) {
    logError("Could not load json file \"{}\": {}", escapedForLine(path, LineValue::path), error);
}

void logInvalidJson() {
    logError("Invalid json");
}

} // namespace zvz
