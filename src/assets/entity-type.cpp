#include "assets/entity-type.hpp"

#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/project.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <cmath>
#include <fmt/format.h>

namespace zvz {

Result<void> readJsonValue(JsonReader& reader, EntityTypeAsset& type) {
    return readJsonObject(reader, {jsonField("id", type.id), jsonField("name", type.name),
                                   jsonField("hitboxSize", type.hitboxSize),
                                   jsonField("hitboxOrigin", type.hitboxOrigin)});
}

const EntityTypeAsset* EntityTypeRegistry::find(const Uuid& id) const {
    const auto found = types.find(id);
    return found == types.end() ? nullptr : &found->second;
}

Result<EntityTypeAsset> parseEntityTypeAsset(std::string_view path) {
    return readJsonFile(path, readJsonRecord<EntityTypeAsset>);
}

namespace {

bool isUsableExtent(float extent) {
    return std::isfinite(extent) && extent > 0.0f;
}

// A monster whose type has no extent has nothing to stand on and falls out
// of the level for ever: such a type is refused while its file is named.
Result<void> checkHitbox(const EntityTypeAsset& type, std::string_view path) {
    if (isUsableExtent(type.hitboxSize.x) && isUsableExtent(type.hitboxSize.y)) {
        return {};
    }
    logInvalidHitboxSize(type.hitboxSize, fileSystemPath(path));
    return std::unexpected(Error::InvalidValue);
}

} // namespace

Result<void> loadEntityTypeAssets(Registry& registry) {
    const Project& project = registry.context<Project>();
    EntityTypeRegistry& entityTypes = registry.context<EntityTypeRegistry>();
    for (const auto& [id, path] : project.assetIndex) {
        if (!path.ends_with(entityTypeSuffix)) {
            continue;
        }
        Result<EntityTypeAsset> type = parseEntityTypeAsset(path);
        if (!type) {
            return std::unexpected(type.error());
        }
        if (Result<void> checked = checkHitbox(*type, path); !checked) {
            return checked;
        }
        entityTypes.types.insert_or_assign(id, std::move(*type));
    }
    return {};
}

void loadEntityTypes(Registry& registry, std::string_view projectDirectory) {
    if (Result<void> loaded = loadEntityTypeAssets(registry); !loaded) {
        // Only an unreadable file is fatal; a readable one holding an unusable
        // value has had its line and is refused like other bad level data.
        if (loaded.error() == Error::InvalidValue) {
            exitWithoutTeardown(statusLoadFailed);
        }
        panic(fmt::format("Error reading project directory {}: {}",
                          escapedForLine(projectDirectory, LineValue::path), loaded.error()));
    }
}

void logInvalidHitboxSize(Vector2 size, std::string_view path) {
    logError("Invalid hitboxSize [{}, {}] in entity type file \"{}\"", size.x, size.y,
             escapedForLine(path, LineValue::path));
}

} // namespace zvz
