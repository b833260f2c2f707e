// The project's custom entity types, one ".entity-type.json" file each: a
// name and a hitbox. At start-up every such file of the asset index is read
// into the EntityTypeRegistry, keyed by the file's asset index key; custom
// scene entities name their type by that id. A bad file stops the start-up
// with a fatal report.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <raylib.h>
#include <string>
#include <string_view>
#include <tsl/ordered_map.h>

namespace zvz {

struct EntityTypeAsset {
    std::string id; // as written; neither parsed as an id nor the registry key
    std::string name;
    Vector2 hitboxSize{};   // full width and height
    Vector2 hitboxOrigin{}; // the hitbox's centre
};

Result<void> readJsonValue(JsonReader& reader, EntityTypeAsset& type);

// A context record, registered empty with the others and filled once.
struct EntityTypeRegistry {
    static constexpr std::string_view typeName = "entity-type.EntityTypeRegistry";

    tsl::ordered_map<Uuid, EntityTypeAsset> types;

    const EntityTypeAsset* find(const Uuid& id) const;
};

inline constexpr std::string_view entityTypeSuffix = ".entity-type.json";

// Reads one file afresh (nothing is cached): "Could not load json file" when
// it cannot be opened, the JSON report when it does not read.
Result<EntityTypeAsset> parseEntityTypeAsset(std::string_view path);

// Reads every index entry whose path ends in ".entity-type.json" (case
// counts), in index order, into the registry's EntityTypeRegistry. The first
// failure ends it; the types stored before stay. A hitboxSize that is not
// positive is InvalidValue after the line "Invalid hitboxSize [w, h] in
// entity type file \"<path>\"".
Result<void> loadEntityTypeAssets(Registry& registry);

// `loadEntityTypeAssets`; status 1 after an unusable hitbox's line, else the
// fatal report "Error reading project directory <projectDirectory>:
// error.<Name>" (status 3).
void loadEntityTypes(Registry& registry, std::string_view projectDirectory);

// "Invalid hitboxSize [<w>, <h>] in entity type file \"<path>\""
void logInvalidHitboxSize(Vector2 size, std::string_view path);

} // namespace zvz
