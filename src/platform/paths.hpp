// Paths as the game writes them and as the file system reads them. Texts the
// game builds by joining are joined with a backslash (they appear that way in
// log lines); every call that touches the file system takes the slash form.
#pragma once

#include "platform/error.hpp"

#include <string>
#include <string_view>

namespace zvz {

// Absolute when the path begins with a slash or backslash, or with a drive
// letter, a colon and a slash or backslash. A drive letter followed by a colon
// and a name is drive-relative, and so relative.
bool isAbsolutePath(std::string_view path);

// `first` + "\" + `second`, without a second separator when `first` ends with
// one or `second` begins with one.
std::string joinPath(std::string_view first, std::string_view second);

// The form handed to the file system: every backslash turned into a slash.
std::string fileSystemPath(std::string_view path);

// The part after the last slash or backslash.
std::string_view baseName(std::string_view path);

// The absolute, canonical path of an existing file or directory.
Result<std::string> realPath(std::string_view path);

} // namespace zvz
