// The directory the generator writes: files go in by their path relative to
// the project, every asset the game looks up is entered in the asset index in
// the order it was written, and the index and "project.json" close it.
#pragma once

#include "entity-world/uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <initializer_list>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <raylib.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zvz::demo {

// A fault of the generator or of its inputs: one line on standard error and
// exit status 1, so the build stops with the reason.
[[noreturn]] void failWith(const std::string& message);
template <class... Args> [[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
    failWith(fmt::format(format, std::forward<Args>(args)...));
}

using JsonText = rapidjson::StringBuffer;
using JsonWriter = rapidjson::PrettyWriter<JsonText>;

// A writer that keeps arrays of numbers on one line, as a person would write them.
struct JsonDocument {
    JsonText text;
    JsonWriter writer{text};
    JsonDocument() {
        writer.SetIndent(' ', 2);
        writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    }
};

// For the pretty writer and the compact one alike.
template <class Writer> void writeId(Writer& writer, const Uuid& id) {
    const auto text = id.format();
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}
template <class Writer> void writeKey(Writer& writer, std::string_view key) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}
template <class Writer> void writeString(Writer& writer, std::string_view text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}
// Whole numbers are written as integers: the files stay easy to read and
// diff, and the readers take either form as a number.
template <class Writer> void writePair(Writer& writer, double x, double y) {
    writer.StartArray();
    for (const double value : {x, y}) {
        if (value == static_cast<double>(static_cast<int64_t>(value))) {
            writer.Int64(static_cast<int64_t>(value));
        } else {
            writer.Double(value);
        }
    }
    writer.EndArray();
}

// The id of the description "<relativeFilePath>.<kind>.json": its index key
// and the "id" inside it.
Uuid descriptionId(std::string_view kind, std::string_view relativeFilePath);

class ProjectOutput {
  public:
    // Empties `root` first when it holds an earlier output; refuses a
    // non-empty directory that does not look like one.
    explicit ProjectOutput(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    void writeText(std::string_view relativePath, std::string_view text);
    void writePng(std::string_view relativePath, const Image& image);
    void writeWav(std::string_view relativePath, const Wave& wave);
    void copyFile(const std::filesystem::path& source, std::string_view relativePath);

    // Enters a file in the asset index. Ids and paths are each entered once.
    void index(const Uuid& id, std::string_view relativePath);

    // The description of a texture, sound or font file already written, named
    // "<file>.<kind>.json" beside it; its "id" is its index key. Returns the id.
    Uuid describe(std::string_view kind, std::string_view pathKey, std::string_view relativeFilePath);

    // "cache/index.json", then "project.json" last of all, so that a run
    // that fails half-way leaves no file the build takes for finished output.
    void finish(const Uuid& entryScene);

  private:
    std::filesystem::path prepare(std::string_view relativePath);

    std::filesystem::path root_;
    std::vector<std::pair<Uuid, std::string>> index_;
};

} // namespace zvz::demo
