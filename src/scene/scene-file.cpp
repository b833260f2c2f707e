#include "scene/scene-file.hpp"

#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/json-values.hpp"
#include "devices/chest.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

namespace zvz {

Result<void> readJsonValue(JsonReader& reader, SceneEntity& entity) {
    return readJsonObject(reader, {jsonField("id", entity.id), jsonField("type", entity.type),
                                   jsonField("position", entity.position), jsonField("scale", entity.scale)});
}

Result<void> readJsonValue(JsonReader& reader, Scene& scene) {
    return readJsonObject(reader, {jsonField("id", scene.id), jsonField("version", scene.version),
                                   jsonField("entities", scene.entities)});
}

Result<SceneEntity> SceneEntity::parse(JsonReader& reader) {
    return readJsonRecord<SceneEntity>(reader);
}

Result<std::vector<SceneEntity>> SceneEntity::parseList(JsonReader& reader) {
    return readJsonRecord<std::vector<SceneEntity>>(reader);
}

namespace {

// A chest's loot is only looked at when the chest is opened, long after the
// level started: an unknown one is refused while the file is still at hand.
Result<void> checkChestLoot(const Scene& scene, std::string_view path) {
    for (const SceneEntity& entity : scene.entities) {
        if (entity.type.type != EntityType::chest) {
            continue;
        }
        const std::string& lootType = entity.type.as<EntityChest>().lootType.value;
        if (!Chest::isKnownLootType(lootType)) {
            logError("Unknown chest lootType \"{}\" in scene \"{}\"", lootType, path);
            return std::unexpected(Error::InvalidValue);
        }
    }
    return {};
}

} // namespace

Result<Scene> readSceneFile(std::string_view path) {
    const std::string slashPath = fileSystemPath(path);
    Result<Scene> scene = readJsonFile(slashPath, readJsonRecord<Scene>);
    if (!scene) {
        logSceneLoadFailed(slashPath, scene.error());
        return scene;
    }
    if (Result<void> checked = checkChestLoot(*scene, slashPath); !checked) {
        logSceneLoadFailed(slashPath, checked.error());
        return std::unexpected(checked.error());
    }
    scene->entities.shrink_to_fit();
    return scene;
}

void loadSceneFile(Registry& registry, std::string_view path) {
    Result<Scene> scene = readSceneFile(path);
    if (!scene) {
        exitWithoutTeardown(statusLoadFailed);
    }
    if (registry.hasContext<Scene>()) {
        registry.context<Scene>() = std::move(*scene);
    } else {
        registry.setContext(std::move(*scene));
    }
}

void logSceneLoadFailed(std::string_view path, Error error) {
    logError("Could not load scene \"{}\": {}", path, error);
}

void logSceneNotFound(const Uuid& id) {
    logError("Could not find scene with id \"{}\"", id);
}

} // namespace zvz
