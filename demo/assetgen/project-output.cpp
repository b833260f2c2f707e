/*
 * Creates and fills the generator's output directory. The constructor empties a folder that holds
 * the marker file from an earlier run, refuses any other non-empty folder, recreates the root and
 * writes a new marker. Every writer goes through prepare, which makes the parent folders, and any
 * failure ends the process through fail. index and describe collect id and path pairs in memory.
 * finish writes them out, so every entry has to be added before finish is called.
 */
#include "assetgen/project-output.hpp"

#include "assetgen/asset-id.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zvz::demo {
namespace {

// Marks a folder as the generator's own, the only kind it empties.
constexpr std::string_view outputMarker = ".assetgen-output";

} // namespace

// Exits with status 1 instead of throwing, so code after a call to fail never runs and no caller
// needs a failure path.
void failWith(const std::string& message) {
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    std::exit(1);
}

// Hashes the same string that describe uses for the file name. For example, kind "texture" and
// "ui/a.png" give "ui/a.png.texture.json", so the id and the description's path always agree.
Uuid descriptionId(std::string_view kind, std::string_view relativeFilePath) {
    return nameId(fmt::format("{}.{}.json", relativeFilePath, kind));
}

ProjectOutput::ProjectOutput(std::filesystem::path root) : root_(std::move(root)) {
    std::error_code error;
    if (std::filesystem::exists(root_)) {
        // The marker alone decides whether a non-empty root belongs to the generator.
        const bool earlierOutput = std::filesystem::exists(root_ / outputMarker);
        if (!earlierOutput && !std::filesystem::is_empty(root_, error)) {
            fail("{} is not empty and holds no generated project; not overwriting it", root_.string());
        }
        // remove_all deletes the root itself, and the create_directories below recreates it.
        std::filesystem::remove_all(root_, error);
        if (error) {
            fail("could not empty {}: {}", root_.string(), error.message());
        }
    }
    std::filesystem::create_directories(root_, error);
    if (error) {
        fail("could not create {}: {}", root_.string(), error.message());
    }
    // Written first, so a run that fails later still leaves a folder the next run will empty.
    writeText(outputMarker, "Written by assetgen; emptied and rewritten by every run.");
}

// Joins the path to the root and creates its parents. For example, "cache/index.json" creates
// root/cache.
std::filesystem::path ProjectOutput::prepare(std::string_view relativePath) {
    const std::filesystem::path path = root_ / std::filesystem::path(relativePath);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        fail("could not create {}: {}", path.parent_path().string(), error.message());
    }
    return path;
}

void ProjectOutput::writeText(std::string_view relativePath, std::string_view text) {
    const auto path = prepare(relativePath);
    // Binary mode keeps the text byte for byte on every platform; the put below appends the final
    // newline.
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.put('\n');
    // A file that failed to open also fails this check.
    if (!file.good()) {
        fail("could not write {}", path.string());
    }
}

void ProjectOutput::writePng(std::string_view relativePath, const Image& image) {
    const auto path = prepare(relativePath);
    if (!ExportImage(image, path.c_str())) {
        fail("could not write {}", path.string());
    }
}

void ProjectOutput::writeWav(std::string_view relativePath, const Wave& wave) {
    const auto path = prepare(relativePath);
    if (!ExportWave(wave, path.c_str())) {
        fail("could not write {}", path.string());
    }
}

void ProjectOutput::copyFile(const std::filesystem::path& source, std::string_view relativePath) {
    const auto path = prepare(relativePath);
    std::error_code error;
    // Replaces a file of the same name instead of failing.
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        fail("could not copy {} to {}: {}", source.string(), path.string(), error.message());
    }
}

void ProjectOutput::index(const Uuid& id, std::string_view relativePath) {
    // A linear scan that rejects a repeat of either the id or the path, so no id can appear twice
    // as a key in the written index.
    const bool repeated = std::ranges::any_of(
        index_, [&](const auto& entry) { return entry.first == id || entry.second == relativePath; });
    if (repeated) {
        fail("{} ({}) is entered in the asset index twice", relativePath, id);
    }
    index_.emplace_back(id, std::string(relativePath));
}

Uuid ProjectOutput::describe(std::string_view kind, std::string_view pathKey,
                             std::string_view relativeFilePath) {
    // The description is written beside its file and indexed under its own path, not the described
    // file's path.
    const std::string descriptionPath = fmt::format("{}.{}.json", relativeFilePath, kind);
    const Uuid id = descriptionId(kind, relativeFilePath);
    JsonDocument json;
    json.writer.StartObject();
    writeKey(json.writer, "id");
    writeId(json.writer, id);
    writeKey(json.writer, pathKey);
    writeString(json.writer, relativeFilePath);
    json.writer.EndObject();
    writeText(descriptionPath, json.text.GetString());
    index(id, descriptionPath);
    return id;
}

void ProjectOutput::finish(const Uuid& entryScene) {
    JsonDocument index;
    index.writer.StartObject();
    // Entries are written in the order they were indexed.
    for (const auto& [id, path] : index_) {
        const auto key = id.format();
        index.writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writeString(index.writer, path);
    }
    index.writer.EndObject();
    writeText("cache/index.json", index.text.GetString());

    JsonDocument project;
    project.writer.StartObject();
    writeKey(project.writer, "entryScene");
    writeId(project.writer, entryScene);
    project.writer.EndObject();
    writeText("project.json", project.text.GetString());
}

} // namespace zvz::demo
