/*
 * Reads a file whole with a size cap. The path goes to slash form and is checked with stat to name
 * a regular file before fopen opens it, so a FIFO or directory is never opened. Then 4 KiB chunks
 * are read until a short read ends the loop.
 */
#include "platform/files.hpp"

#include "platform/paths.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace zvz {

Result<void> checkRegularFile(std::string_view path) {
    // Checked before the copy below, because c_str would end at the NUL and stat a shorter path
    // than the one asked for.
    if (path.find('\0') != std::string_view::npos) {
        return std::unexpected(Error::BadPathName);
    }
    const std::string terminated(path);
    struct stat status {};
    // stat follows links, so a link to a regular file passes the check.
    if (::stat(terminated.c_str(), &status) != 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return std::unexpected(Error::IsDir);
    }
    if (!S_ISREG(status.st_mode)) {
        return std::unexpected(Error::NotRegularFile);
    }
    return {};
}

Result<ReadableFile> openForReading(std::string_view path) {
    const std::string converted = fileSystemPath(path);
    if (Result<void> openable = checkRegularFile(converted); !openable) {
        return std::unexpected(openable.error());
    }
    // Cleared so that a failing fopen that sets no errno is not reported with a stale value from
    // an earlier call.
    errno = 0;
    ReadableFile file(std::fopen(converted.c_str(), "rb"));
    if (!file) {
        return std::unexpected(errorFromErrno(errno));
    }
    return file;
}

Result<std::string> readToEnd(std::FILE* file, size_t maxBytes) {
    std::string bytes;
    char chunk[4096];
    while (true) {
        const size_t read = std::fread(chunk, 1, sizeof chunk, file);
        bytes.append(chunk, read);
        // Checked after appending, so a file must be shorter than maxBytes: with maxBytes 4096, a
        // 4096-byte file fills the first chunk and fails here before the next read could find the
        // end.
        if (bytes.size() >= maxBytes) {
            return std::unexpected(Error::StreamTooLong);
        }
        // A short read means end of file or an error, and ferror tells which.
        if (read < sizeof chunk) {
            if (std::ferror(file)) {
                return std::unexpected(errorFromErrno(errno));
            }
            return bytes;
        }
    }
}

Result<std::string> readWholeFile(std::string_view path, size_t maxBytes) {
    const Result<ReadableFile> file = openForReading(path);
    if (!file) {
        return std::unexpected(file.error());
    }
    // The FILE stays owned by `file` and is closed by FileCloser once this returns.
    return readToEnd(file->get(), maxBytes);
}

} // namespace zvz
