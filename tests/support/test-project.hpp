// Projects for tests and benchmarks, written into a directory: the complete
// minimal project holds everything the start-up loads (all 41 animation
// sets, the sheet texture and the three interface textures, the sounds the
// game names, the interface font, an entity type and a start scene), with
// small generated images and sounds. A test changes what it needs, an index
// entry or a file, before writing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <raylib.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zvz {

// A TTF that Debian's fonts-dejavu-core installs.
inline constexpr std::string_view testFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TestProject {
    std::string projectFile; // "project.json"
    // "cache/index.json", in order: asset id text, path relative to the project.
    std::vector<std::pair<std::string, std::string>> index;
    // Every other file: path relative to the project, bytes.
    std::map<std::string, std::string> files;

    // The id of the index entry with this path; fatal to the test when there is none.
    const std::string& idOf(std::string_view path) const;
    // Takes the entry with this path out of the index; the file stays.
    void removeFromIndex(std::string_view path);
    // Writes every file under `root`, creating directories on the way.
    void write(const std::filesystem::path& root) const;
};

// The fixed ids of the minimal project's assets.
inline constexpr std::string_view minimalStartSceneId = "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a";
// A one-tile level with its "Characters" layer, named by the start scene.
inline constexpr std::string_view minimalStartLevelId = "9a4b5c6d-7e8f-4a01-8b2c-3d4e5f6a7b8c";
inline constexpr std::string_view minimalSheetTextureId = "00000000-0000-4000-8000-000000000001";

// Paths inside the minimal project.
inline constexpr std::string_view minimalSheetTexture = "textures/sheet.png";
inline constexpr std::string_view minimalFontDescription = "fonts/Fatality.ttf.font.json";
inline constexpr std::string_view minimalEntityType = "entity-types/crate.entity-type.json";
std::string minimalSoundFile(std::string_view name);             // "sounds/<name>"
std::string minimalAnimationSetFile(std::string_view sheetName); // "animations/<sheet>.animations.json"

// The sounds the game plays by name.
const std::vector<std::string_view>& namedSounds();

TestProject minimalProject();

// A level of `columns` x `rows` tiles centred on the origin whose bottom row
// is of the tileset's first tile, a solid one: with 4 rows the start
// entrance at the origin stands 16 pixels above that floor.
std::string flooredLevel(std::string_view tileset, int columns, int rows);

// A sheet of `width` x `height` pixels of one colour, as PNG bytes.
std::string pngImage(int width, int height);
// The image as PNG bytes; the image is unloaded.
std::string pngOf(Image image);
// A silent 16-bit mono PCM WAV of `frames` frames at 22050 a second: 441
// make 20 ms.
std::string wavSound(uint32_t frames = 441);

} // namespace zvz
