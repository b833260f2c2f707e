/*
 * Turns the argument list into StartOptions by matching each argument against the three option
 * names; a match stores the argument after it, which the scan then skips.
 */
#include "app/start-options.hpp"

#include "platform/log.hpp"

#include <array>
#include <utility>

namespace zvz {

StartOptions parseStartOptions(std::span<const std::string> args) {
    StartOptions options;
    // Pairs each name with the field it fills, so one loop serves all three; e.g. {"--scene", "a"}
    // matches at index 0, stores "a" and jumps to index 1, ending the scan.
    const std::array<std::pair<std::string_view, std::optional<std::string>*>, 3> valueOptions{{
        {"--scene", &options.scene},
        {"--project", &options.project},
        {"--assets", &options.assets},
    }};
    for (size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        logInfo("{}: {}", index, escapedForLine(arg, LineValue::path));
        for (const auto& [name, target] : valueOptions) {
            if (arg != name) {
                continue;
            }
            if (index + 1 == args.size()) {
                logWarning("Option {} has no value and is ignored", name);
            } else {
                *target = args[++index];
            }
            break;
        }
    }
    return options;
}

} // namespace zvz
