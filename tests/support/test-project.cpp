/*
 * Builds test projects in memory and writes them to disk. `index` is an ordered list of id and
 * path pairs, and `files` maps relative paths to bytes. minimalProject fills both, giving
 * counter-made ids to textures, sounds, the font and the entity type, while animation sets, the
 * level and the scene keep fixed ids. write turns `index` into cache/index.json and puts every
 * file under the root. The remaining helpers generate PNG, WAV and level bytes.
 */
#include "support/test-project.hpp"

#include "assets/animation-sheets.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <raylib.h>
#include <stdexcept>

namespace zvz {
namespace {

std::string assetId(int n) {
    // Zero-pads `n` to twelve digits, so 7 becomes "00000000-0000-4000-8000-000000000007".
    return fmt::format("00000000-0000-4000-8000-{:012}", n);
}

std::string description(std::string_view id, std::string_view pathKey, std::string_view path) {
    // Doubled braces are fmt's escape for literal JSON braces; the result is one line such as
    // {"id": "...", "soundFilePath": "..."}.
    return fmt::format("{{\"id\": \"{}\", \"{}\": \"{}\"}}\n", id, pathKey, path);
}

// One frame per fixed name, all on the sheet's first 16 x 16 cell.
std::string animationSetFile(const AnimationSheetInfo& sheet) {
    std::string animations;
    for (const std::string_view name : sheet.names) {
        // A comma goes before every entry but the first, judged by whether anything has been
        // appended yet.
        animations += fmt::format(R"({}
    {{"name": "{}", "frames": [{{"gridPos": [0, 0], "origin": [8, 8], "durationScale": 1}}],
     "offset": [0, 0], "spacing": [0, 0], "gridSize": [16, 16], "frameDuration": 0.1}})",
                                  animations.empty() ? "" : ",", name);
    }
    return fmt::format("{{\"id\": \"{}\", \"textureId\": \"{}\", \"version\": 1, \"animations\": [{}\n]}}\n",
                       sheet.id, minimalSheetTextureId, animations);
}

void appendLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // Lowest byte first, and only `size` bytes: 0x12345678 with size 2 gives 0x78, 0x56, and
        // the higher bytes are dropped.
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

const std::string& TestProject::idOf(std::string_view path) const {
    // Linear search on the path half of each pair; with duplicate paths the first entry's id is
    // returned.
    const auto found = std::ranges::find(index, path, &std::pair<std::string, std::string>::second);
    if (found == index.end()) {
        throw std::invalid_argument(fmt::format("no index entry for {}", path));
    }
    return found->first;
}

void TestProject::removeFromIndex(std::string_view path) {
    // Removes every entry with this path, not just the first.
    std::erase_if(index, [&](const auto& entry) { return entry.second == path; });
}

void TestProject::write(const std::filesystem::path& root) const {
    std::string indexFile = "{";
    for (const auto& [id, path] : index) {
        // A size above 1 means an entry follows the opening brace already, so this one needs a
        // comma before it.
        indexFile += fmt::format("{}\n  \"{}\": \"{}\"", indexFile.size() > 1 ? "," : "", id, path);
    }
    indexFile += "\n}\n";
    // Set on a copy, so projectFile and the generated index replace any same-named entry in
    // `files` without changing the object.
    std::map<std::string, std::string> all = files;
    all["project.json"] = projectFile;
    all["cache/index.json"] = indexFile;
    for (const auto& [relative, content] : all) {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

std::string minimalSoundFile(std::string_view name) {
    return fmt::format("sounds/{}", name);
}

std::string minimalAnimationSetFile(std::string_view sheetName) {
    return fmt::format("animations/{}.animations.json", sheetName);
}

const std::vector<std::string_view>& namedSounds() {
    static const std::vector<std::string_view> names{
        "klet-death.wav", "klet-spawn.wav",    "klet-attack.wav",   "hit-hurt.wav",     "shield-block.wav",
        "Land.wav",       "player-attack.wav", "player-hurt.wav",   "player-death.wav", "LensBeam.wav",
        "Toggle.wav",     "ToggleOff.wav",     "OpenDoor.wav",      "menu.wav",         "select.wav",
        "cancel.wav",     "elder-talk.wav",    "quillkin-talk.wav",
    };
    return names;
}

TestProject minimalProject() {
    TestProject project;
    project.projectFile = fmt::format("{{\"entryScene\": \"{}\"}}\n", minimalStartSceneId);
    // With the counter starting at 1, the sheet's index id assetId(1) formats as the same text as
    // minimalSheetTextureId, which its description carries.
    int nextId = 1;

    const std::string sheetDescription = std::string(minimalSheetTexture) + ".texture.json";
    project.index.emplace_back(assetId(nextId++), sheetDescription);
    project.files[sheetDescription] =
        description(minimalSheetTextureId, "textureFilePath", minimalSheetTexture);
    project.files[std::string(minimalSheetTexture)] = pngImage(64, 64);
    for (const std::string_view name : {"health.png", "items.png", "tileset-initial.png"}) {
        const std::string id = assetId(nextId++);
        const std::string file = fmt::format("textures/{}", name);
        project.index.emplace_back(id, file + ".texture.json");
        project.files[file + ".texture.json"] = description(id, "textureFilePath", file);
        project.files[file] = pngImage(64, 64);
    }

    for (const std::string_view name : namedSounds()) {
        const std::string id = assetId(nextId++);
        const std::string file = minimalSoundFile(name);
        project.index.emplace_back(id, file + ".sound.json");
        project.files[file + ".sound.json"] = description(id, "soundFilePath", file);
        // Every named sound gets the default 441-frame silent WAV.
        project.files[file] = wavSound();
    }

    const std::string fontId = assetId(nextId++);
    project.index.emplace_back(fontId, minimalFontDescription);
    // Only a description is written; it points at the system font by absolute path, so no font
    // bytes go into the project.
    project.files[std::string(minimalFontDescription)] = description(fontId, "fontFilePath", testFontFile);

    project.index.emplace_back(assetId(nextId++), minimalEntityType);
    project.files[std::string(minimalEntityType)] =
        R"({"id": "crate", "name": "crate", "hitboxSize": [16, 16], "hitboxOrigin": [0, 0]})"
        "\n";

    for (const AnimationSheetInfo& sheet : animationSheets()) {
        const std::string file = minimalAnimationSetFile(sheet.name());
        // Indexed under the sheet's own id, so the counter does not advance here.
        project.index.emplace_back(std::string(sheet.id), file);
        project.files[file] = animationSetFile(sheet);
    }

    const std::string level = "levels/start.level.json";
    project.index.emplace_back(std::string(minimalStartLevelId), level);
    project.files[level] =
        "{\"version\": 2, \"tilemap\": {\"grid\": {\"size\": [1, 1]}, \"tileSize\": [16, 16], "
        "\"layers\": [{\"id\": \"7e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b\", \"name\": "
        "\"Characters\", \"grid\": {\"size\": [1, 1]}, \"tiles\": [[{\"source\": null, "
        "\"isSolid\": false}]]}]}}\n";

    const std::string scene = "scenes/start.scene.json";
    project.index.emplace_back(std::string(minimalStartSceneId), scene);
    project.files[scene] = fmt::format(
        "{{\"id\": \"{}\", \"version\": 0, \"entities\": [{{\"id\": "
        "\"8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b\", "
        "\"type\": {{\"tilemap\": {{\"tilemapId\": \"{}\"}}}}, \"position\": [0, 0], \"scale\": [1, 1]}}, "
        "{{\"id\": \"6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6\", \"type\": {{\"entrance\": {{\"key\": \"start\", "
        "\"scale\": [1, 1]}}}}, \"position\": [0, 0], \"scale\": [1, 1]}}]}}\n",
        minimalStartSceneId, minimalStartLevelId);
    return project;
}

std::string flooredLevel(std::string_view tileset, int columns, int rows) {
    const std::string floor =
        fmt::format(R"({{"source": {{"tileset": "{}", "gridPosition": [0, 0]}}, "isSolid": true}})", tileset);
    const std::string air = R"({"source": null, "isSolid": false})";
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        // Every row is air except the last, which is all floor: 3 columns by 2 rows give [air,
        // air, air], [floor, floor, floor].
        std::vector<std::string> cells(static_cast<size_t>(columns), row == rows - 1 ? floor : air);
        lines.push_back(fmt::format("[{}]", fmt::join(cells, ", ")));
    }
    const std::string grid = fmt::format(R"({{"size": [{}, {}]}})", columns, rows);
    // Positional {0} puts the same grid text in both the tilemap and its layer.
    return fmt::format(
        R"({{"version": 2, "tilemap": {{"grid": {0}, "tileSize": [16, 16], "layers": [)"
        R"({{"id": "7e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b", "name": "Characters", "grid": {0}, "tiles": [{1}]}}]}}}})",
        grid, fmt::join(lines, ", "));
}

std::string pngImage(int width, int height) {
    // A single-colour image; pngOf encodes it and frees it.
    return pngOf(GenImageColor(width, height, Color{200, 120, 40, 255}));
}

std::string pngOf(Image image) {
    int size = 0;
    unsigned char* bytes = ExportImageToMemory(image, ".png", &size);
    UnloadImage(image);
    // The bytes are copied into the string before MemFree releases raylib's buffer.
    std::string png(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    MemFree(bytes);
    return png;
}

std::string wavSound(uint32_t frames) {
    constexpr uint32_t sampleRate = 22050;
    // Two bytes per mono 16-bit frame: the default 441 frames give 882 data bytes.
    const uint32_t dataBytes = frames * 2;
    std::string bytes = "RIFF";
    // The RIFF size counts everything after its own eight bytes, the 36 header bytes plus data:
    // 918 for 441 frames.
    appendLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, 16, 4); // format chunk size
    appendLittleEndian(bytes, 1, 2);  // PCM
    appendLittleEndian(bytes, 1, 2);  // mono
    appendLittleEndian(bytes, sampleRate, 4);
    appendLittleEndian(bytes, sampleRate * 2, 4); // bytes per second
    appendLittleEndian(bytes, 2, 2);              // bytes per frame
    appendLittleEndian(bytes, 16, 2);             // bits per sample
    bytes += "data";
    appendLittleEndian(bytes, dataBytes, 4);
    // Zero samples, so the sound is silent.
    bytes.append(dataBytes, '\0');
    return bytes;
}

} // namespace zvz
