// The lines a JSON reader writes when it fails: where it stopped and why
// (with the bytes around that place and a caret under it), a file it cannot
// open, and the asset index's guard line. None of them ends the program; the
// caller returns its error and its own callers decide.
#pragma once

#include "platform/error.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace zvz {

class JsonReader;

// The part of the reader's chunk shown around a cursor: at most 40 bytes on
// either side, never past the cursor's own line.
struct JsonInputWindow {
    size_t start = 0;
    size_t end = 0;
};

JsonInputWindow jsonInputWindow(std::span<const char> input, size_t cursor);

// "Error parsing json at <offset>: error.<Name>", then "Input: <window>", both
// on standard error, then a caret under the cursor on standard output. The
// offset counts from the start of the 4096-byte chunk the reader holds. The
// window's control characters, bytes that are not UTF-8 (a character cut
// by the window's edge among them) and characters that drive a terminal
// are written as escapes, its quotes and backslashes as they stand; the
// caret counts the escapes.
void reportJsonError(const JsonReader& reader, Error error);
void reportJsonError(std::span<const char> input, size_t cursor, Error error);

void logJsonErrorOffset(size_t offset, Error error);
void logJsonInputWindow(std::string_view window);

// "Could not load json file \"<path>\": error.<Name>", with the path in the
// form the file was opened under.
void logJsonFileLoadFailed(std::string_view path, Error error);

// "Invalid json": a member name of the asset index that is neither a string
// nor the end of the object.
void logInvalidJson();

} // namespace zvz
