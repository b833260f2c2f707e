// Exit triggers: one entity per exit scene entity, holding where the exit
// leads and the rectangle the player must stand in. Scene travel finds the
// first exit whose area holds the player and reads these fields.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "physics/bounds.hpp"
#include "scene/scene-file.hpp"

#include <string>
#include <string_view>

namespace zvz {

// The only component of an exit entity: no body, no sprite, no `EntityId`.
// The two texts are copies, so an exit read during a scene change stays
// valid while the old scene and its data are released.
struct Exit {
    static constexpr std::string_view typeName = "exit.Exit";

    std::string scenePath;   // the target scene's file, from the asset index
    std::string entranceKey; // the entrance to arrive at in the target scene
    Bounds area;             // world pixels: centred on the entity, "scale" tiles of 16 pixels
    bool isVertical = false;
};

// The trigger rectangle of an exit scene entity.
Bounds exitArea(Vector2 position, Vector2 scale);

// The exit entity of a scene entity of kind exit (another kind is a broken
// contract). A "sceneId" the asset index does not hold ends the program with
// status 1 after "Could not find scene with id \"<id>\"".
Entity createExit(Registry& registry, const SceneEntity& sceneEntity);

} // namespace zvz
