// The entity types of the four talking characters and of the monsters made
// through a type file, and the scenes with their levels, converted from the
// text maps of demo/scenes.
#pragma once

#include "assetgen/project-output.hpp"
#include "assetgen/scene-entities.hpp"

#include <filesystem>

namespace zvz::demo {

EntityTypes writeEntityTypes(ProjectOutput& output);

// Writes every scene and level; returns the id of the entry scene.
Uuid writeScenes(ProjectOutput& output, const std::filesystem::path& scenesFolder, const EntityTypes& types);

} // namespace zvz::demo
