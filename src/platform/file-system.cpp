#include "platform/file-system.hpp"

#include "platform/paths.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zvz {
namespace {

// A failed write, flush or close: a full disk is named, anything else is
// the plain write failure.
Error writeErrorFromErrno(int errnoValue) {
    return errnoValue == ENOSPC ? Error::NoSpaceLeft : Error::WriteFailed;
}

} // namespace

DiskFileSystem::~DiskFileSystem() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

Result<void> DiskFileSystem::create(std::string_view path) {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    const std::string converted = fileSystemPath(path);
    // A regular file at the path is one a crash left: it is replaced. Anything
    // else is not the game's own (it makes no links, FIFOs or devices): a link
    // is never followed, a FIFO or a device never opened, and none of them is
    // removed; the create fails and says what stands there.
    struct stat standing {};
    if (::lstat(converted.c_str(), &standing) == 0) {
        if (S_ISDIR(standing.st_mode)) {
            return std::unexpected(Error::IsDir);
        }
        if (!S_ISREG(standing.st_mode)) {
            return std::unexpected(Error::NotRegularFile);
        }
        if (::unlink(converted.c_str()) != 0) {
            return std::unexpected(errorFromErrno(errno));
        }
    } else if (errno != ENOENT) {
        return std::unexpected(errorFromErrno(errno));
    }
    // Anything put there since the look makes the create fail rather than be opened.
    return openNew(converted);
}

Result<void> DiskFileSystem::createNew(std::string_view path) {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    return openNew(fileSystemPath(path));
}

Result<void> DiskFileSystem::openNew(const std::string& converted) {
    // Exclusive and never through a link: whatever stands at the path stays
    // as it is. Non-blocking in case a file system honours the exclusion
    // loosely and a FIFO slips through.
    descriptor_ =
        ::open(converted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
        return std::unexpected(errno == EEXIST ? Error::PathAlreadyExists : errorFromErrno(errno));
    }
    return {};
}

Result<void> DiskFileSystem::write(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return std::unexpected(writeErrorFromErrno(errno));
        }
        if (written == 0) {
            return std::unexpected(Error::WriteFailed);
        }
        bytes = bytes.subspan(size_t(written));
    }
    return {};
}

Result<void> DiskFileSystem::flush() {
    if (::fsync(descriptor_) != 0) {
        return std::unexpected(writeErrorFromErrno(errno));
    }
    return {};
}

Result<void> DiskFileSystem::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // A failing close can be the first report of a failed write-back.
    if (::close(descriptor) != 0) {
        return std::unexpected(writeErrorFromErrno(errno));
    }
    return {};
}

Result<void> DiskFileSystem::rename(std::string_view from, std::string_view to) {
    const std::string source = fileSystemPath(from);
    const std::string target = fileSystemPath(to);
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    return {};
}

Result<void> DiskFileSystem::syncDirectoryOf(std::string_view path) {
    const std::string converted = fileSystemPath(path);
    const size_t slash = converted.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : converted.substr(0, slash);
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::unexpected(errorFromErrno(errno));
    }
    const bool synced = ::fsync(descriptor) == 0;
    const int syncError = errno;
    ::close(descriptor);
    if (!synced) {
        return std::unexpected(writeErrorFromErrno(syncError));
    }
    return {};
}

void DiskFileSystem::remove(std::string_view path) {
    const std::string converted = fileSystemPath(path);
    std::remove(converted.c_str());
}

} // namespace zvz
