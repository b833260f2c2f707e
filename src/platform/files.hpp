// Whole-file reading with a size limit.
#pragma once

#include "platform/error.hpp"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zvz {

// A path the file system may be asked to open for reading: BadPathName when
// it holds a NUL (the system would cut it there), the stat error when it does
// not name anything, IsDir for a directory and NotRegularFile for anything
// else that is not a plain file (a FIFO would block the opening forever).
Result<void> checkRegularFile(std::string_view path);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ReadableFile = std::unique_ptr<std::FILE, FileCloser>;

// The file opened for reading, or the open's error as the nearest name.
Result<ReadableFile> openForReading(std::string_view path);

// The rest of an open file. Once `maxBytes` bytes have come without the end
// the read stops with StreamTooLong; a failing read gives the nearest name.
Result<std::string> readToEnd(std::FILE* file, size_t maxBytes);

// Reads the file whole. A file holding `maxBytes` bytes or more fails with
// StreamTooLong: the read stops once that many bytes came without the end.
Result<std::string> readWholeFile(std::string_view path, size_t maxBytes);

} // namespace zvz
