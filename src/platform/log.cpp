#include "platform/log.hpp"

#include <array>
#include <cstdio>
#include <cstring>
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

// The length of the well-formed UTF-8 sequence of more than one byte that
// starts at `at`, or 0: overlong forms, surrogates, code points past
// U+10FFFF and sequences cut short are not well-formed, nor is a lone
// continuation byte.
size_t sequenceLength(std::string_view value, size_t at) {
    // Past the end reads as 0, which no sequence holds.
    const auto byte = [&](size_t i) { return i < value.size() ? static_cast<unsigned char>(value[i]) : 0; };
    const int lead = byte(at);
    // The range the second byte must fall in narrows for a few lead bytes;
    // every later byte is any continuation byte.
    size_t length = 0;
    int low = 0x80;
    int high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

char32_t decoded(std::string_view sequence) {
    constexpr unsigned char leadBits[] = {0, 0, 0x1f, 0x0f, 0x07};
    char32_t code = static_cast<unsigned char>(sequence[0]) & leadBits[sequence.size()];
    for (size_t i = 1; i < sequence.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3f);
    }
    return code;
}

// Characters that are well-formed but move or break a line on a terminal:
// the C1 controls (U+009B may start a control sequence), the line and
// paragraph separators, and the controls that turn the direction of the
// text after them, which could make a value show as something else.
bool drivesTheLine(char32_t code) {
    return (code >= 0x80 && code <= 0x9f) || code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// Calls `show(index, shown)` for each byte of `value` in order, with what
// stands for it in the line: the byte itself, or its escape. A character
// that is escaped is escaped byte by byte, so every byte has its own place
// in the line, which the JSON report's caret counts.
template <class Show> void forEachEscapedByte(std::string_view value, LineValue kind, Show&& show) {
    std::array<char, 4> hex{'\\', 'x'};
    const auto escapeByte = [&](size_t index) {
        constexpr std::string_view digits = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(value[index]);
        hex[2] = digits[byte >> 4];
        hex[3] = digits[byte & 0x0f];
        show(index, std::string_view(hex.data(), hex.size()));
    };
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const size_t length = sequenceLength(value, i);
            if (length == 0) {
                escapeByte(i++);
                continue;
            }
            const bool escape = drivesTheLine(decoded(value.substr(i, length)));
            for (const size_t end = i + length; i < end; ++i) {
                if (escape) {
                    escapeByte(i);
                } else {
                    show(i, value.substr(i, 1));
                }
            }
            continue;
        }
        switch (c) {
        case '\n':
            show(i, "\\n");
            break;
        case '\r':
            show(i, "\\r");
            break;
        case '\t':
            show(i, "\\t");
            break;
        case '"':
            show(i, kind == LineValue::fileText ? "\"" : "\\\"");
            break;
        case '\\':
            show(i, kind == LineValue::name ? "\\\\" : "\\");
            break;
        default:
            if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7f) {
                escapeByte(i);
            } else {
                show(i, value.substr(i, 1));
            }
        }
        ++i;
    }
}

} // namespace

std::string escapedForLine(std::string_view value, LineValue kind) {
    std::string escaped;
    escaped.reserve(value.size());
    forEachEscapedByte(value, kind, [&escaped](size_t, std::string_view shown) { escaped += shown; });
    return escaped;
}

void writeEscapedForLine(std::string_view value, LineValue kind, void (*write)(std::string_view)) {
    // Gathered on the stack, so that a long name goes out in a few writes
    // rather than in one a byte.
    std::array<char, 256> gathered;
    size_t used = 0;
    forEachEscapedByte(value, kind, [&](size_t, std::string_view shown) {
        if (used + shown.size() > gathered.size()) {
            write({gathered.data(), used});
            used = 0;
        }
        std::memcpy(gathered.data() + used, shown.data(), shown.size());
        used += shown.size();
    });
    if (used > 0) {
        write({gathered.data(), used});
    }
}

size_t escapedOffset(std::string_view value, size_t offset, LineValue kind) {
    size_t length = 0;
    forEachEscapedByte(value, kind, [&](size_t index, std::string_view shown) {
        if (index < offset) {
            length += shown.size();
        }
    });
    return length;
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
