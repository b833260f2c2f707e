#include "platform/files.hpp"

#include "platform/paths.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace zvz {

Result<void> checkRegularFile(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::unexpected(Error::BadPathName);
    }
    const std::string terminated(path);
    struct stat status {};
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

Result<std::string> readWholeFile(std::string_view path, size_t maxBytes) {
    const std::string converted = fileSystemPath(path);
    if (Result<void> openable = checkRegularFile(converted); !openable) {
        return std::unexpected(openable.error());
    }
    errno = 0;
    const std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(converted.c_str(), "rb"),
                                                             &std::fclose);
    if (!file) {
        return std::unexpected(errorFromErrno(errno));
    }
    std::string bytes;
    char chunk[4096];
    while (true) {
        const size_t read = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, read);
        if (bytes.size() >= maxBytes) {
            return std::unexpected(Error::StreamTooLong);
        }
        if (read < sizeof chunk) {
            if (std::ferror(file.get())) {
                return std::unexpected(errorFromErrno(errno));
            }
            return bytes;
        }
    }
}

} // namespace zvz
