/*
 * Defines writeCharacterTypes to return no types and writeScenes to write nothing and return
 * nameId("x").
 */
#include "assetgen/assetgen.hpp"
#include "assetgen/scenes.hpp"
#include "assetgen/asset-id.hpp"
namespace zvz::demo {
CharacterTypes writeCharacterTypes(ProjectOutput&) { return {}; }
Uuid writeScenes(ProjectOutput&, const std::filesystem::path&, const CharacterTypes&) { return nameId("x"); }
}
