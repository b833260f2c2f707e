// Configuration variables: the ".env" file of the working directory and the
// process environment. A ".env" key is matched byte for byte; the process
// environment by exact name first, then case-insensitively, as names behave
// on the platform the game was made for.
#pragma once

#include "platform/error.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <tsl/ordered_map.h>
#include <utility>
#include <vector>

namespace zvz {

inline constexpr size_t maxEnvFileBytes = 1'048'576;

struct EnvFile {
    tsl::ordered_map<std::string, std::string> values;
};

// Parses the text of a ".env" file: one key=value per line, lines starting
// with "#" are comments, a value opening with a double quote loses its first
// and last byte, the last line for a key wins. A line without "=" is skipped
// with a warning.
EnvFile parseEnvFile(std::string_view text);

// Reads and parses ".env" from `path`.
Result<EnvFile> readEnvFile(std::string_view path);

class Environment {
  public:
    Environment() = default;
    explicit Environment(std::vector<std::pair<std::string, std::string>> entries)
        : entries_(std::move(entries)) {}

    static Environment fromProcess();

    std::optional<std::string_view> find(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The value of a configuration variable: the ".env" value when its key is
// present (even when empty), else the process environment's.
std::optional<std::string> getEnv(const EnvFile& envFile, const Environment& environment,
                                  std::string_view name);

} // namespace zvz
