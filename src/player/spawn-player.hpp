// Spawning the player: the player entity and its four layer entities (arm,
// shield, weapon, focus lens) at the position of the entrance being entered,
// with the player's records in their fresh state. Scene entry chooses the
// entrance, calls this right after the level size is known and before the
// level is built, and then overwrites what a save or a scene change carries.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct PlayerEntities {
    Entity player;
    Entity arm;
    Entity shield;
    Entity weapon;
    Entity lens;
};

inline constexpr Vector2 playerBodySize{8, 28};
inline constexpr Vector2 playerLayerBodySize{16, 32};
inline constexpr float playerBodyDensity = 1.1f;
inline constexpr uint32_t playerStartHealth = 3;
inline constexpr double playerHurtInvincibility = 1.5; // seconds after a hit

// Builds the five entities: the player's body at `position` (the entrance's
// position plus the caller's offset) moving at `velocity`, the layers'
// static bodies placed on it as every step of the movement places them, and
// every sprite facing his way before any step, on draw layer
// `charactersLayer` + 1, in the order player, arm, shield, weapon, lens.
// Needs the `Animations`, `TextureRegistry` and `PhysicsWorld` context
// records.
PlayerEntities spawnPlayer(Registry& registry, Vector2 position, Vector2 velocity, uint32_t charactersLayer);

// The player: the first entity of the `PlayerComponent` storage, or none.
std::optional<Entity> findPlayer(Registry& registry);

// "Could not find entrance with id \"<id>\""
void logEntranceNotFoundById(const Uuid& id);
// "Could not find entrance with key \"<key>\""
void logEntranceNotFoundByKey(std::string_view key);

} // namespace zvz
