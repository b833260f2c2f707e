// Materialisation: one scene entity becomes the live entities of its kind.
// The level build calls it for every entity of the scene file in file order;
// the world step calls it (through SceneHooks) for spawn requests and due
// spawners. Monsters, bosses, most devices and the bush draw on the level's
// characters layer a, pickups, doors, movers, destructible tiles and
// extending blocks on a + 2; a + 1 is the player's.
#pragma once

#include "entity-world/registry.hpp"
#include "scene/scene-file.hpp"

#include <cstdint>
#include <optional>

namespace zvz {

// Creates zero or more entities for `entity`. `barling` is the barling
// materialiser's flag: the level build gives false, spawn requests their own
// and spawners none, which counts as false. Refused kinds and unreadable
// custom properties are logged as they happen and either skip the entity or
// end the program.
void materializeEntity(Registry& registry, const SceneEntity& entity, std::optional<bool> barling,
                       double now);

// The draw layers of the current level: a = `Level.charactersLayer`, read
// anew on each call, and a + 2 (an overflow is a broken contract).
uint32_t charactersDrawLayer(Registry& registry);
uint32_t upperDrawLayer(Registry& registry);

// "Invalid entity type to spawn \"<kind>\"": a custom entity that stands
// for a kind it may not; the caller ends the program with status 1.
void logInvalidSpawnType(EntityType kind);
// "Invalid entity type to materialize \"custom\""
void logInvalidMaterializeType();
// "Existing keys:"
void logExistingEntityTypeKeys();
// "Did not find entity type tag for <name>", a warning
void logEntityTypeTagNotFound(std::string_view name);
// The fatal report "panicking" after an unknown entity type and its list.
[[noreturn]] void panicEntityTypeNotFound();

// Registers SceneHooks{materializeEntity} so that spawn requests and
// spawners, which cannot name scene types, reach `materializeEntity`.
void registerSceneHooks(Registry& registry);

} // namespace zvz
