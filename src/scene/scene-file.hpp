// A scene file: the place's id and version and its entities, each with an
// id, a kind and its payload, a position and a scale. One scene is loaded at a
// time, read afresh on every scene entry, and kept as the `Scene` context
// record until the scene is unloaded.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"
#include "scene/entity-type-data.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

struct EntityTypeRegistry;

struct SceneEntity {
    Uuid id;
    EntityTypeData type;
    Vector2 position{}; // world pixels
    Vector2 scale{};

    // One entity object: "id", "type", "position" and "scale", all required.
    static Result<SceneEntity> parse(JsonReader& reader);
    // The "entities" array, in file order.
    static Result<std::vector<SceneEntity>> parseList(JsonReader& reader);
};

struct Scene {
    static constexpr std::string_view typeName = "scene.Scene";

    Uuid id;
    uint64_t version = 0;
    std::vector<SceneEntity> entities;

    // The position of the current scene's first "point" entity, in file
    // order, whose key is `name`; none without one. The Scene context
    // record must be registered.
    static std::optional<Vector2> findPoint(Registry& registry, std::string_view name);
};

Result<void> readJsonValue(JsonReader& reader, SceneEntity& entity);
Result<void> readJsonValue(JsonReader& reader, Scene& scene);

// Reads the scene at `path` (backslashes read as slashes). A failure has
// logged its lines, the scene line last. A chest with a loot type the game
// does not know is refused; with the project's entity `types`, so is a
// custom entity that stands for such a chest.
Result<Scene> readSceneFile(std::string_view path, const EntityTypeRegistry* types = nullptr);

// Reads the scene at `path` into the `Scene` context record, registering it
// on first use and overwriting it afterwards, with the entity types of the
// registry when it has them. Any failure ends the program with status 1
// after its lines.
void loadSceneFile(Registry& registry, std::string_view path);

// "Could not load scene \"<path>\": error.<Name>"
void logSceneLoadFailed(std::string_view path, Error error);
// "Unknown chest lootType \"<lootType>\" in scene \"<path>\""
void logUnknownChestLootType(std::string_view lootType, std::string_view path);
// "Could not find scene with id \"<id>\""
void logSceneNotFound(const Uuid& id);

} // namespace zvz
