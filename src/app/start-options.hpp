// The three command-line options. Every argument the parse examines is logged
// with its index; values consumed by an option are not.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace zvz {

struct StartOptions {
    std::optional<std::string> project; // --project
    std::optional<std::string> assets;  // --assets
    std::optional<std::string> scene;   // --scene
};

// Each option takes the next argument as its value, whatever it is; a later
// occurrence replaces the earlier value. An option with no argument after it
// is ignored with a warning.
StartOptions parseStartOptions(std::span<const std::string> args);

} // namespace zvz
