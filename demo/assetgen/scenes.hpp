// The entity types of the four talking characters, and the scenes with
// their levels, converted from the text maps of demo/scenes.
#pragma once

#include "assetgen/project-output.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace zvz::demo {

// Character name ("elder", "quillkin", "crafter", "wizard") to the asset id
// of its ".entity-type.json".
using CharacterTypes = std::map<std::string, Uuid>;

CharacterTypes writeCharacterTypes(ProjectOutput& output);

// Writes every scene and level; returns the id of the entry scene.
Uuid writeScenes(ProjectOutput& output, const std::filesystem::path& scenesFolder,
                 const CharacterTypes& characters);

} // namespace zvz::demo
