#include "assets/asset-path.hpp"

#include "platform/paths.hpp"

namespace zvz {
namespace {

// By the Windows rules, after backslashes became slashes: two leading
// separators (UNC or device), one (rooted), or one character, a colon and a
// separator (drive-absolute).
bool usedAsWritten(std::string_view slashPath) {
    return slashPath.starts_with('/') ||
           (slashPath.size() >= 3 && slashPath[1] == ':' && slashPath[2] == '/');
}

} // namespace

std::string resolveAssetPath(std::string_view baseDirectory, std::string_view path) {
    std::string slashPath = fileSystemPath(path);
    if (slashPath.empty()) {
        return std::string(baseDirectory);
    }
    if (usedAsWritten(slashPath)) {
        return slashPath;
    }
    return joinPath(baseDirectory, slashPath);
}

} // namespace zvz
