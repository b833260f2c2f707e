// The collectable things of a level: item pickups (small gems, blueberries,
// raspberries), placed in scenes or thrown out by spawners, and the two
// upgrade pickups, the focus lens and the fire stone. Each carries a
// `Pickup` saying what it gives; the player's pickup step collects them.
// Pickups are not saved, and an upgrade pickup whose upgrade the player
// already has is not made at all.
#pragma once

#include "assets/animation-sheets.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

enum class ItemPickupKind : uint8_t { smallGem = 0, blueberry = 1, raspberry = 2 };

// The kind of an item pickup; the world step switches a finished "Spawn" to "Idle" by it.
struct ItemPickup {
    static constexpr std::string_view typeName = "devices.pickups.ItemPickup";

    ItemPickupKind kind = ItemPickupKind::smallGem;
};

enum class UpgradePickupKind : uint8_t { lens = 0, fireStone = 1 };

struct UpgradePickup {
    static constexpr std::string_view typeName = "devices.pickups.UpgradePickup";

    UpgradePickupKind kind = UpgradePickupKind::lens;
};

// An item pickup with the persistent id `id` centred on `position`: its
// sheet's "Spawn" started at `clock`, a small falling body in "items" that
// is kicked upwards at 75 pixels per second. A sheet without "Spawn" ends
// the program with status 1. The caller adds the `Pickup`.
Entity spawnItemPickup(Registry& registry, const Uuid& id, Vector2 position, AnimationSheet sheet,
                       ItemPickupKind kind, uint32_t drawLayer, double clock);

// A scene's item pickups: each worth one.
Entity materializeSmallGem(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                           double clock);
Entity materializeBlueberry(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                            double clock);
Entity materializeRaspberry(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                            double clock);

// An upgrade pickup: the sheet's "Idle" looping from `clock` on a static
// 16 x 16 body that touches nothing. A sheet without "Idle" ends the program
// with status 1. The caller adds the `Pickup`.
Entity spawnPickup(Registry& registry, const Uuid& id, AnimationSheet sheet, UpgradePickupKind kind,
                   Vector2 position, uint32_t drawLayer, double clock);

// A scene's upgrade pickups; none when the player (the first entity of the
// `PlayerComponent` storage) has the upgrade already. The fire stone starts
// hidden and uncollectable until the mini boss's death reveals it.
std::optional<Entity> materializeUpgradeLens(Registry& registry, const Uuid& id, Vector2 position,
                                             uint32_t drawLayer, double clock);
std::optional<Entity> materializeFireStone(Registry& registry, const Uuid& id, Vector2 position,
                                           uint32_t drawLayer, double clock);

// Once per world step: every item pickup whose "Spawn" has shown its last
// frame for that frame's time switches to "Idle", playing and looping.
void finishItemPickupSpawns(Registry& registry, double now);

namespace UpgradeLens {
void onPickup(Registry& registry, Entity pickup, Entity player, double now);
} // namespace UpgradeLens

namespace FireStone {
void onPickup(Registry& registry, Entity pickup, Entity player, double now);
} // namespace FireStone

} // namespace zvz
