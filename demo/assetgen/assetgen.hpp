// assetgen: writes the demo project the game runs by default. Every image is
// drawn by code on raylib's CPU images, every sound is synthesised, the scenes
// and levels come from the text maps in demo/scenes, and the interface font
// is copied from the distribution's DejaVu package. Nothing it writes is
// committed; the build runs it into the build tree, and its output is the
// same on every run.
//
// Uses: raylib (CPU image, font-data and wave functions only; no window, no
// audio device), RapidJSON's writer, entity-world (Uuid), fmt.
#pragma once

#include "assetgen/project-output.hpp"
#include "assetgen/sprite-sheet.hpp"

#include <filesystem>
#include <vector>

namespace zvz::demo {

struct GeneratorOptions {
    std::filesystem::path output;
    std::filesystem::path font;   // a TrueType font file
    std::filesystem::path scenes; // the folder of the scenes' text maps
};

void generateDemoProject(const GeneratorOptions& options);

// The parts, each writing its files and index entries.
void writeAnimationSets(ProjectOutput& output);
void writeInterfaceTextures(ProjectOutput& output);
void writeSounds(ProjectOutput& output);
void writeInterfaceFont(ProjectOutput& output, const std::filesystem::path& font);

// The sheets, grouped by what they show.
SheetSpec playerSheet();
std::vector<SheetSpec> groundMonsterSheets();
std::vector<SheetSpec> floatingMonsterSheets();
SheetSpec barlingSheet();
SheetSpec forestBossSheet();
std::vector<SheetSpec> characterSheets();
std::vector<SheetSpec> deviceSheets();
std::vector<SheetSpec> itemSheets();
std::vector<SheetSpec> toolSheets();

} // namespace zvz::demo
