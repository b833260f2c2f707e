// Whole-file reading with a size limit.
#pragma once

#include "platform/error.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zvz {

// Reads the file whole. A file holding `maxBytes` bytes or more fails with
// StreamTooLong: the read stops once that many bytes came without the end.
Result<std::string> readWholeFile(std::string_view path, size_t maxBytes);

} // namespace zvz
