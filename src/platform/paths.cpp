/*
 * Text operations on paths that accept either separator. Joining inserts a backslash, and only
 * realPath touches the file system, through the slash form.
 */
#include "platform/paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace zvz {
namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

bool isDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool isAbsolutePath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    if (isSeparator(path[0])) {
        return true;
    }
    // "C:\a" is absolute, but "C:a" and a bare "C:" are relative.
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && isSeparator(path[2]);
}

std::string joinPath(std::string_view first, std::string_view second) {
    std::string joined;
    joined.reserve(first.size() + second.size() + 1);
    joined.append(first);
    // An empty `first` counts as not ending in a separator, so joinPath("", "b") gives "\b", which
    // is absolute. joinPath("a/", "b") gives "a/b".
    const bool separated =
        (!first.empty() && isSeparator(first.back())) || (!second.empty() && isSeparator(second.front()));
    if (!separated) {
        joined.push_back('\\');
    }
    joined.append(second);
    return joined;
}

std::string fileSystemPath(std::string_view path) {
    std::string converted(path);
    for (char& c : converted) {
        if (c == '\\') {
            c = '/';
        }
    }
    return converted;
}

std::string_view baseName(std::string_view path) {
    // With no separator the whole path comes back, and a trailing separator gives an empty view.
    // The view points into the caller's storage.
    const size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

Result<std::string> realPath(std::string_view path) {
    const std::string converted = fileSystemPath(path);
    // With a null buffer, realpath returns storage from malloc, which the unique_ptr frees. On
    // failure it returns null and sets errno.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(converted.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::unexpected(errorFromErrno(errno));
    }
    return std::string(resolved.get());
}

} // namespace zvz
