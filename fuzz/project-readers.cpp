/*
 * Each target writes its fuzzed text into one scratch project directory and loads it through the
 * start-up's project loading. The directory is made on first use and given four valid
 * descriptions, one per kind. After that, every input rewrites "project.json" and
 * "cache/index.json". A description target writes its text under "fuzzed/", keeps a fixed project
 * file and writes an index that names only that file. A refusal that ends the game unwinds as
 * ProgramEnded and is caught here.
 */
#include "fuzz/project-readers.hpp"

#include "assets/project.hpp"
#include "fuzz/program-end.hpp"
#include "support/temporary-directory.hpp"

#include <string>
#include <string_view>

namespace zvz::fuzz {
namespace {

// A fixed project file, so that the index and description targets get past the project file to the
// file being fuzzed.
constexpr std::string_view validProjectFile = R"({"entryScene": "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a"})";

// One description of each kind, each naming its file; the fuzzed asset
// index may name them.
constexpr std::string_view scratchTexture = "textures/sheet.png.texture.json";
constexpr std::string_view scratchSound = "sounds/land.wav.sound.json";
constexpr std::string_view scratchMusic = "music/theme.ogg.music.json";
constexpr std::string_view scratchFont = "fonts/text.ttf.font.json";

// A one-entry index under a fixed id, for example {"<id>": "fuzzed/land.wav.sound.json"}; callers
// pass only fixed paths with no quote or backslash.
std::string indexNaming(std::string_view path) {
    return R"({"00000000-0000-4000-8000-000000000001": ")" + std::string(path) + "\"}";
}

// For example ("id1", "soundFilePath", "sounds/land.wav") yields {"id": "id1", "soundFilePath":
// "sounds/land.wav"}.
std::string descriptionOf(std::string_view id, std::string_view pathKey, std::string_view file) {
    return R"({"id": ")" + std::string(id) + R"(", ")" + std::string(pathKey) + R"(": ")" +
           std::string(file) + "\"}";
}

// A project directory made once per program, its valid files written.
const TemporaryDirectory& scratchProject() {
    static const TemporaryDirectory directory;
    // Function-local statics, so the directory and its four descriptions are written only on the
    // first call; `written` exists just to run this once.
    static const bool written = [] {
        directory.write(scratchTexture, descriptionOf("00000000-0000-4000-8000-0000000000a1",
                                                      "textureFilePath", "textures/sheet.png"));
        directory.write(scratchSound, descriptionOf("00000000-0000-4000-8000-0000000000a2", "soundFilePath",
                                                    "sounds/land.wav"));
        directory.write(scratchMusic, descriptionOf("00000000-0000-4000-8000-0000000000a3", "musicFilePath",
                                                    "music/theme.ogg"));
        directory.write(scratchFont, descriptionOf("00000000-0000-4000-8000-0000000000a4", "fontFilePath",
                                                   "fonts/text.ttf"));
        return true;
    }();
    static_cast<void>(written);
    return directory;
}

std::string_view textOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Writes the three files the project loading reads first and loads the
// project from them. A refusal (a line, perhaps the end of the program) is
// the right answer to a bad file.
void loadWith(std::string_view projectText, std::string_view indexText) {
    // Both files are rewritten on every call, so each input replaces the last one's; fuzzed
    // descriptions stay on disk until the next input of their kind.
    const TemporaryDirectory& directory = scratchProject();
    directory.write("project.json", projectText);
    directory.write("cache/index.json", indexText);
    const std::string root = directory.root().string();
    Project project;
    // The wrapped game exit throws ProgramEnded, and catching it lets the next input start afresh.
    try {
        if (loadProjectAndIndex(project, root, root + "/cache")) {
            static_cast<void>(projectEntryScenePath(project));
        }
    } catch (const ProgramEnded&) {
    }
}

void loadDescription(std::string_view path, std::span<const uint8_t> bytes) {
    scratchProject().write(path, textOf(bytes));
    loadWith(validProjectFile, indexNaming(path));
}

} // namespace

void projectFile(std::span<const uint8_t> bytes) {
    // An empty index, so the fuzzed project file is the only thing the loading can refuse.
    loadWith(textOf(bytes), "{}");
}

void assetIndex(std::span<const uint8_t> bytes) {
    loadWith(validProjectFile, textOf(bytes));
}

void textureDescription(std::span<const uint8_t> bytes) {
    loadDescription("fuzzed/sheet.png.texture.json", bytes);
}

void soundDescription(std::span<const uint8_t> bytes) {
    loadDescription("fuzzed/land.wav.sound.json", bytes);
}

void musicDescription(std::span<const uint8_t> bytes) {
    loadDescription("fuzzed/theme.ogg.music.json", bytes);
}

void fontDescription(std::span<const uint8_t> bytes) {
    loadDescription("fuzzed/text.ttf.font.json", bytes);
}

} // namespace zvz::fuzz
