#include "scene/scene-file.hpp"

#include "assets/entity-type.hpp"
#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/json-values.hpp"
#include "devices/chest.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"
#include "scene/entity-properties.hpp"
#include "scene/entity-type.hpp"

#include <optional>
#include <string>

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

// The loot of an entity that becomes a chest: a chest's own, or what the
// "properties" of a custom entity whose type is the chest give. None for
// any other entity, and without the entity types; a custom chest of a type
// not registered or with properties that do not read is left to the
// materialiser, which reports it as it does for every kind.
std::optional<std::string> chestLootOf(const SceneEntity& entity, const EntityTypeRegistry* types) {
    if (entity.type.type == EntityType::chest) {
        return entity.type.as<EntityChest>().lootType.value;
    }
    if (entity.type.type != EntityType::custom || types == nullptr) {
        return std::nullopt;
    }
    const EntityCustom& custom = entity.type.as<EntityCustom>();
    const EntityTypeAsset* type = types->find(custom.entityTypeId);
    if (type == nullptr || entityTypeFromName(type->name) != EntityType::chest) {
        return std::nullopt;
    }
    Result<EntityChest> chest =
        parseEntityProperties<EntityChest>(custom.properties, PropertiesFailures::silent);
    if (!chest) {
        return std::nullopt;
    }
    return std::move(chest->lootType.value);
}

// A chest's loot is only looked at when the chest is opened, long after the
// level started: an unknown one is refused while the file is still at hand.
Result<void> checkChestLoot(const Scene& scene, std::string_view path, const EntityTypeRegistry* types) {
    for (const SceneEntity& entity : scene.entities) {
        const std::optional<std::string> lootType = chestLootOf(entity, types);
        if (lootType && !Chest::isKnownLootType(*lootType)) {
            logUnknownChestLootType(*lootType, path);
            return std::unexpected(Error::InvalidValue);
        }
    }
    return {};
}

} // namespace

Result<Scene> readSceneFile(std::string_view path, const EntityTypeRegistry* types) {
    const std::string slashPath = fileSystemPath(path);
    Result<Scene> scene = readJsonFile(slashPath, readJsonRecord<Scene>);
    if (!scene) {
        logSceneLoadFailed(slashPath, scene.error());
        return scene;
    }
    if (Result<void> checked = checkChestLoot(*scene, slashPath, types); !checked) {
        logSceneLoadFailed(slashPath, checked.error());
        return std::unexpected(checked.error());
    }
    scene->entities.shrink_to_fit();
    return scene;
}

void loadSceneFile(Registry& registry, std::string_view path) {
    const EntityTypeRegistry* types =
        registry.hasContext<EntityTypeRegistry>() ? &registry.context<EntityTypeRegistry>() : nullptr;
    Result<Scene> scene = readSceneFile(path, types);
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
    logError("Could not load scene \"{}\": {}", escapedForLine(path, LineValue::path), error);
}

void logUnknownChestLootType(std::string_view lootType, std::string_view path) {
    logError("Unknown chest lootType \"{}\" in scene \"{}\"", escapedForLine(lootType),
             escapedForLine(path, LineValue::path));
}

void logSceneNotFound(const Uuid& id) {
    logError("Could not find scene with id \"{}\"", id);
}

} // namespace zvz
