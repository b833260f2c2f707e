#include "assets/entity-type.hpp"

#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/project.hpp"
#include "platform/panic.hpp"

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
        entityTypes.types.insert_or_assign(id, std::move(*type));
    }
    return {};
}

void loadEntityTypes(Registry& registry, std::string_view projectDirectory) {
    if (Result<void> loaded = loadEntityTypeAssets(registry); !loaded) {
        panic(fmt::format("Error reading project directory {}: {}", projectDirectory, loaded.error()));
    }
}

} // namespace zvz
