// How a path written in a project file becomes one that can be opened.
#pragma once

#include <string>
#include <string_view>

namespace zvz {

// Every backslash of `path` turned into a slash; then UNC, device, rooted and
// drive-absolute paths are used as they are, and every other path (a plain
// relative one, or a drive prefix without a separator after it) is joined to
// `baseDirectory` with a backslash. An empty path is the base directory.
std::string resolveAssetPath(std::string_view baseDirectory, std::string_view path);

} // namespace zvz
