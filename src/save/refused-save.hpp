// A save file the game refuses at the start still holds what the player
// saved last, and the new game's first Save would replace it: before the
// game goes on, it is copied byte for byte beside itself under a name that
// says so. A copy is never written over an earlier one, so each refused
// file of each start stays.
#pragma once

#include "platform/error.hpp"
#include "platform/file-system.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zvz {

// The names tried in turn: "<savePath>.refused", "<savePath>.refused-2",
// ..., "<savePath>.refused-<keptCopyNamesLimit>".
inline constexpr size_t keptCopyNamesLimit = 1000;
std::string keptCopyName(std::string_view savePath, size_t number);

struct KeptCopy {
    // The copy's name, or the last one tried when the keeping failed.
    std::string path;
    std::optional<Error> failure;
};

// Copies the file at `savePath` whole, however large, to the first of the
// names where nothing stands, then syncs the copy and its folder. A
// failure after the copy was created removes it; the file at `savePath` is
// only ever read.
KeptCopy keepRefusedSave(std::string_view savePath, FileSystem& files);

} // namespace zvz
