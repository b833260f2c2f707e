#include "platform/log.hpp"

#include <cstdio>
#include <unistd.h>

namespace zvz {
namespace {

std::string_view levelWord(LogLevel level) {
    switch (level) {
    case LogLevel::error:
        return "error";
    case LogLevel::warning:
        return "warning";
    case LogLevel::info:
        return "info";
    }
    return "info";
}

std::string_view levelColour(LogLevel level) {
    switch (level) {
    case LogLevel::error:
        return "\x1b[31m";
    case LogLevel::warning:
        return "\x1b[33m";
    case LogLevel::info:
        return "\x1b[32m";
    }
    return "";
}

} // namespace

std::string escapedForLine(std::string_view value, LineValue kind) {
    std::string escaped;
    escaped.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A C1 control character (U+0080 to U+009F, U+009B among them, which
        // a terminal may take as the start of a sequence) in its UTF-8 form:
        // both bytes are escaped.
        const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
        if (c == '\xc2' && next >= 0x80 && next < 0xa0) {
            fmt::format_to(std::back_inserter(escaped), "\\xc2\\x{:02x}", next);
            ++i;
            continue;
        }
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '"':
            escaped += kind == LineValue::fileText ? "\"" : "\\\"";
            break;
        case '\\':
            escaped += kind == LineValue::name ? "\\\\" : "\\";
            break;
        default:
            if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7f) {
                fmt::format_to(std::back_inserter(escaped), "\\x{:02x}", byte);
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

void writeLogLine(LogLevel level, std::string_view message) {
    static const bool colour = isatty(STDERR_FILENO) == 1;
    // One write per line keeps lines whole when the audio thread logs too.
    fmt::memory_buffer line;
    const auto append = [&line](std::string_view text) {
        line.append(text.data(), text.data() + text.size());
    };
    if (colour) {
        append(levelColour(level));
        append(levelWord(level));
        append("\x1b[0m");
    } else {
        append(levelWord(level));
    }
    append(": ");
    append(message);
    append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace zvz
