// Reading one JSON file the way every content file is read: opened under its
// slash form, streamed through the reader's 4096-byte buffer, nothing but
// white space after its one value, and every failure reported where it
// happened before its error is returned.
#pragma once

#include "assets/json-error-report.hpp"
#include "assets/json-reader.hpp"
#include "platform/error.hpp"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zvz {

// An open file as the reader's source.
class JsonFile final : public JsonSource {
  public:
    // FileNotFound, AccessDenied, IsDir and the like when it cannot be opened.
    static Result<JsonFile> open(std::string_view fileSystemPath);

    JsonFile(JsonFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    JsonFile& operator=(JsonFile&&) = delete;
    ~JsonFile() override;

    Result<size_t> read(std::span<char> into) override;

  private:
    explicit JsonFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

// The parts of `readJsonFile` below that do not depend on the document's type.
Result<JsonFile> openJsonFileLogged(std::string_view path);
Result<void> finishJsonDocument(JsonReader& reader, Result<void> read);

// Reads the document of an open file with `readDocument`, a callable taking
// the `JsonReader&` and returning a `Result`; a reading error is reported
// with its position (`reportJsonError`).
template <class ReadDocument>
auto readJsonDocument(JsonFile& file, ReadDocument&& readDocument)
    -> std::invoke_result_t<ReadDocument&, JsonReader&> {
    JsonReader reader(file);
    auto document = readDocument(reader);
    Result<void> read;
    if (!document) {
        read = std::unexpected(document.error());
    }
    if (Result<void> finished = finishJsonDocument(reader, read); !finished) {
        return std::unexpected(finished.error());
    }
    return document;
}

// Opens `path` (backslashes read as slashes) and reads its document with
// `readJsonDocument`. A file that cannot be opened logs "Could not load json
// file".
template <class ReadDocument>
auto readJsonFile(std::string_view path, ReadDocument&& readDocument)
    -> std::invoke_result_t<ReadDocument&, JsonReader&> {
    Result<JsonFile> file = openJsonFileLogged(path);
    if (!file) {
        return std::unexpected(file.error());
    }
    return readJsonDocument(*file, std::forward<ReadDocument>(readDocument));
}

} // namespace zvz
