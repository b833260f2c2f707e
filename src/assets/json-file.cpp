/*
 * Opens a content file as a reader source, accepting only regular files, and reads it in
 * full-buffer pieces. JsonFile owns the descriptor: it is move-only and closes the descriptor on
 * destruction. openJsonFileLogged turns the path into its slash form and logs any opening failure.
 * finishJsonDocument runs after the document callback and reports any error with the reader's
 * position.
 */
#include "assets/json-file.hpp"

#include "platform/paths.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvz {

Result<JsonFile> JsonFile::open(std::string_view path) {
    // An embedded NUL would cut the c_str path short, so a different file would be opened.
    if (path.find('\0') != std::string_view::npos) {
        return std::unexpected(Error::BadPathName);
    }
    const std::string terminated(path);
    // Not blocking: a FIFO would otherwise hold the opening until a writer came.
    const int descriptor = ::open(terminated.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    // The descriptor is owned from here, so each early return below closes it.
    JsonFile file(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return std::unexpected(Error::IsDir);
    }
    if (!S_ISREG(status.st_mode)) {
        return std::unexpected(Error::NotRegularFile);
    }
    // F_SETFL ignores the access-mode bits, so this only clears O_NONBLOCK and later reads block
    // normally.
    if (::fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    return file;
}

JsonFile::~JsonFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

Result<size_t> JsonFile::read(std::span<char> into) {
    size_t filled = 0;
    while (filled < into.size()) {
        const ssize_t count = ::read(descriptor_, into.data() + filled, into.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(errorFromErrno(errno));
        }
        // A zero count is end of file. The result falls short of into.size() only there, and is 0
        // when nothing is left.
        if (count == 0) {
            break;
        }
        filled += static_cast<size_t>(count);
    }
    return filled;
}

Result<JsonFile> openJsonFileLogged(std::string_view path) {
    const std::string slashPath = fileSystemPath(path);
    Result<JsonFile> file = JsonFile::open(slashPath);
    if (!file) {
        logJsonFileLoadFailed(slashPath, file.error());
    }
    return file;
}

Result<void> finishJsonDocument(JsonReader& reader, Result<void> read) {
    // finish runs only after a successful read, so a failure is reported just once, at the cursor
    // where reading stopped.
    if (read) {
        read = reader.finish();
    }
    if (!read) {
        reportJsonError(reader, read.error());
    }
    return read;
}

} // namespace zvz
