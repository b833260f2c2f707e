#include "save/refused-save.hpp"

#include "platform/files.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fmt/format.h>
#include <span>

namespace zvz {
namespace {

// The open copy's bytes, its flush and its close; the copy is closed in every case.
Result<void> copyInto(std::FILE* source, FileSystem& files) {
    std::array<uint8_t, 64 * 1024> chunk{};
    Result<void> outcome;
    while (outcome) {
        const size_t read = std::fread(chunk.data(), 1, chunk.size(), source);
        if (read > 0) {
            outcome = files.write(std::span(chunk.data(), read));
        }
        if (read < chunk.size()) {
            if (std::ferror(source)) {
                outcome = std::unexpected(Error::ReadFailed);
            }
            break;
        }
    }
    if (outcome) {
        outcome = files.flush();
    }
    const Result<void> closed = files.close();
    return outcome ? closed : outcome;
}

} // namespace

std::string keptCopyName(std::string_view savePath, size_t number) {
    return number <= 1 ? fmt::format("{}.refused", savePath) : fmt::format("{}.refused-{}", savePath, number);
}

KeptCopy keepRefusedSave(std::string_view savePath, FileSystem& files) {
    KeptCopy kept{.path = keptCopyName(savePath, 1), .failure = std::nullopt};
    const Result<ReadableFile> source = openForReading(savePath);
    if (!source) {
        kept.failure = source.error();
        return kept;
    }
    Result<void> created = files.createNew(kept.path);
    for (size_t number = 2;
         !created && created.error() == Error::PathAlreadyExists && number <= keptCopyNamesLimit; ++number) {
        kept.path = keptCopyName(savePath, number);
        created = files.createNew(kept.path);
    }
    if (!created) {
        kept.failure = created.error();
        return kept;
    }
    Result<void> outcome = copyInto(source->get(), files);
    // The new name lives in the folder: until that is on the device too, a
    // power loss could lose the copy the player was told about.
    if (outcome) {
        outcome = files.syncDirectoryOf(kept.path);
    }
    if (!outcome) {
        files.remove(kept.path);
        kept.failure = outcome.error();
    }
    return kept;
}

} // namespace zvz
