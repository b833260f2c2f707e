/*
 * Collects every pickup whose body overlaps the player's body in the spatial index. A live,
 * tangible pickup is marked dying, then either runs its own collect callback or adds its amount to
 * an inventory slot.
 */
#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "player/pickup.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"

#include <algorithm>

namespace zvz {
namespace {

// Blueberries and raspberries fill the two ingredient slots; small gems fall through to the first
// resource slot.
ItemSlot& slotOf(Inventory& inventory, Pickup::Kind kind) {
    switch (kind) {
    case Pickup::Kind::blueberry:
        return inventory.ingredients[0];
    case Pickup::Kind::raspberry:
        return inventory.ingredients[1];
    case Pickup::Kind::smallGem:
    case Pickup::Kind::callback:
        break;
    }
    // A callback pickup never reaches here, since it returns before the slot lookup.
    return inventory.resources[0];
}

// The DeathComponent check means a pickup marked in an earlier step is not collected twice.
bool collectable(Registry& registry, Entity entity) {
    // An Intangible of any kind hides a reward until it is revealed.
    return registry.valid(entity) && registry.has<Pickup>(entity) && !registry.has<DeathComponent>(entity) &&
           !registry.has<Intangible>(entity);
}

} // namespace

void collectPickups(Registry& registry, double now) {
    const std::optional<Entity> player = findPlayer(registry);
    // Without a player or a player body, nothing is collected.
    if (!player || !registry.has<RigidBody>(*player)) {
        return;
    }
    const Bounds bounds = registry.get<RigidBody>(*player).bounds();
    for (const QueryHit& hit : registry.context<SpatialIndex>().lentQuery(bounds)) {
        if (hit.kind != QueryHit::Kind::body || !collectable(registry, hit.entity)) {
            continue;
        }
        // Copied by value before the death marker is added and the callback runs.
        const Pickup pickup = registry.get<Pickup>(hit.entity);
        // Dies with its own death animation and sound.
        registry.add(hit.entity, DeathComponent{.until = 0.0, .hasTimer = false, .beforeDestroy = nullptr});
        if (pickup.kind == Pickup::Kind::callback) {
            pickup.onCollect(registry, hit.entity, *player, now);
            continue;
        }
        ItemSlot& slot = slotOf(registry.get<PlayerComponent>(*player).inventory, pickup.kind);
        // The sum is taken in unsigned, so it cannot wrap before the clamp; with 9 held, 3 picked
        // up and a maximum of 10, the sum of 12 is stored as 10.
        const unsigned sum = unsigned{slot.amount} + unsigned{pickup.amount};
        slot.amount = static_cast<uint16_t>(std::min<unsigned>(sum, slot.max) & itemSlotValueMask);
    }
}

} // namespace zvz
