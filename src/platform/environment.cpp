/*
 * Parses ".env" text into an ordered key map, takes a snapshot of the process environment from
 * `environ`, and answers a lookup by checking the ".env" map before that snapshot. `trim` and
 * `equalsIgnoringCase` serve the parser and the environment search. `readEnvFile` reads the file
 * with `maxEnvFileBytes` as its cap, passes any read error through unchanged, and parses the text
 * otherwise.
 */
#include "platform/environment.hpp"

#include "platform/files.hpp"
#include "platform/log.hpp"

#include <cctype>

extern char** environ;

namespace zvz {
namespace {

// Strips spaces, tabs, carriage returns and newlines from both ends, so a line ending in "\r\n"
// loses its "\r" too. An all-blank line gives an empty view and is then skipped as blank.
std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Folds each byte with toupper on its unsigned value under the current C locale, so only
// single-byte letters match across case; names of different lengths never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

EnvFile parseEnvFile(std::string_view text) {
    EnvFile envFile;
    size_t lineNumber = 0;
    while (true) {
        ++lineNumber;
        // On the last line `end` is npos and substr(0, npos) takes the rest. Line numbers count
        // from 1 and are used only in the warning.
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        if (!line.empty() && line.front() != '#') {
            const size_t equals = line.find('=');
            if (equals == std::string_view::npos) {
                logWarning("Skipping line {} of .env: it has no \"=\"", lineNumber);
            } else {
                // Only the whole line is trimmed, not the parts around "=", so "KEY = v" stores
                // key "KEY " with value " v". The split is at the first "=", so "A=b=c" gives
                // value "b=c".
                std::string_view value = line.substr(equals + 1);
                if (!value.empty() && value.front() == '"') {
                    // A value of a lone `"` would make size - 2 wrap, so it becomes empty instead;
                    // `""` also ends up empty.
                    value = value.size() == 1 ? std::string_view{} : value.substr(1, value.size() - 2);
                }
                // A repeated key keeps the position of its first appearance in the ordered map but
                // takes the later value.
                envFile.values.insert_or_assign(std::string(line.substr(0, equals)), std::string(value));
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return envFile;
}

Result<EnvFile> readEnvFile(std::string_view path) {
    auto text = readWholeFile(path, maxEnvFileBytes);
    if (!text) {
        return std::unexpected(text.error());
    }
    return parseEnvFile(*text);
}

Environment Environment::fromProcess() {
    std::vector<std::pair<std::string, std::string>> entries;
    // A null `environ` gives an empty environment, and an entry without "=" is dropped.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string_view::npos) {
            entries.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    return Environment(std::move(entries));
}

// The exact pass covers every entry before any case-insensitive one, so an exact match wins even
// when a case-folded match comes earlier; among duplicates, the first in `environ` order wins.
std::optional<std::string_view> Environment::find(std::string_view name) const {
    for (const auto& [key, value] : entries_) {
        if (key == name) {
            return value;
        }
    }
    for (const auto& [key, value] : entries_) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> getEnv(const EnvFile& envFile, const Environment& environment,
                                  std::string_view name) {
    if (const auto found = envFile.values.find(std::string(name)); found != envFile.values.end()) {
        return found->second;
    }
    // Reached only when ".env" lacks the key; the found view is copied into the returned string.
    if (const auto value = environment.find(name)) {
        return std::string(*value);
    }
    return std::nullopt;
}

} // namespace zvz
