/*
 * Builds pickup entities. Item pickups (small gems and berries) start with a vertical kick and
 * have physics bodies in the "items" group; upgrade pickups (focus lens, fire stone) get fixed
 * bodies. startPickup gives both kinds their shared components, and each materialize function adds
 * a Pickup record naming what the player gets: an amount of an item, or a callback. An upgrade the
 * player already owns is not made at all. finishItemPickupSpawns must run each step to move item
 * pickups from their "Spawn" animation to a looping "Idle".
 */
#include "devices/pickups.hpp"

#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "actor/invincibility.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/draw-layer.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "player/pickup.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"

#include <array>

namespace zvz {
namespace {

constexpr float pickupDensity = 1.1f;
constexpr float spawnKick = 75.0f;

// These are the two device ids pressed when the fire stone is taken. Each parse result is
// dereferenced, so both strings must be valid UUIDs.
const std::array<Uuid, 2> fireStoneDevices{*Uuid::parse("5fe8e091-1122-41a7-b707-6cbac61f6c08"),
                                           *Uuid::parse("ca703bb9-dd09-4c22-8890-b353eab1d3c0")};

// The start every pickup shares: id, marker, sprite, death and draw layer.
template <class Marker>
Entity startPickup(Registry& registry, const Uuid& id, Marker marker, AnimationSheet sheet,
                   std::string_view firstAnimation, bool loop, uint32_t drawLayer, double clock) {
    // The entity and its EntityId come first, then the marker, the animation set and the first
    // animation.
    const Entity entity = registry.create();
    registry.add(entity, EntityId{id});
    registry.add(entity, marker);
    const AnimationSet& set = registry.context<Animations>().of(sheet).set;
    registry.add(entity, set);
    addAnimation(registry, entity, set, firstAnimation, true, loop, clock);
    // Every pickup dies with the "Death" animation and "select.wav". It is destroyed when its
    // death is due, and its body is frozen.
    registry.add(
        entity, DeathSettingsComponent{
                    .animation = "Death", .sound = "select.wav", .destroyWhenDue = true, .freezeBody = true});
    registry.add(entity, DrawLayerComponent{drawLayer, nextDrawOrder(registry)});
    return entity;
}

Entity materializeItem(Registry& registry, const Uuid& id, Vector2 position, AnimationSheet sheet,
                       ItemPickupKind kind, Pickup::Kind gives, uint32_t drawLayer, double clock) {
    const Entity entity = spawnItemPickup(registry, id, position, sheet, kind, drawLayer, clock);
    // An item pickup gives an amount of 1 and has no callback.
    registry.add(entity, Pickup{gives, 1, nullptr});
    return entity;
}

// The upgrades of the player an upgrade pickup would give again, or none
// when no player exists yet.
const Upgrades* playerUpgrades(Registry& registry) {
    const std::optional<Entity> player = findPlayer(registry);
    // Returns null when no player exists, and callers then make the upgrade pickup anyway.
    return player ? &registry.get<PlayerComponent>(*player).upgrades : nullptr;
}

} // namespace

Entity spawnItemPickup(Registry& registry, const Uuid& id, Vector2 position, AnimationSheet sheet,
                       ItemPickupKind kind, uint32_t drawLayer, double clock) {
    const Entity entity =
        startPickup(registry, id, ItemPickup{kind}, sheet, "Spawn", false, drawLayer, clock);
    registry.add(entity, NoAirDrag{});
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    world.collisionGroups.add(entity, "items");
    // A small gem gets a 4 by 10 body; every other item gets 12 by 12.
    const Vector2 size = kind == ItemPickupKind::smallGem ? Vector2{4, 10} : Vector2{12, 12};
    RigidBody& body = world.addBody(entity, position, 1.0f,
                                    BodyDef{rectangleShape(size), pickupDensity, 0.0f, false, true});
    *body.velocityY -= spawnKick;
    return entity;
}

Entity materializeSmallGem(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                           double clock) {
    return materializeItem(registry, id, position, AnimationSheet::smallGem, ItemPickupKind::smallGem,
                           Pickup::Kind::smallGem, drawLayer, clock);
}

Entity materializeBlueberry(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                            double clock) {
    return materializeItem(registry, id, position, AnimationSheet::blueberry, ItemPickupKind::blueberry,
                           Pickup::Kind::blueberry, drawLayer, clock);
}

Entity materializeRaspberry(Registry& registry, const Uuid& id, Vector2 position, uint32_t drawLayer,
                            double clock) {
    return materializeItem(registry, id, position, AnimationSheet::raspberry, ItemPickupKind::raspberry,
                           Pickup::Kind::raspberry, drawLayer, clock);
}

Entity spawnPickup(Registry& registry, const Uuid& id, AnimationSheet sheet, UpgradePickupKind kind,
                   Vector2 position, uint32_t drawLayer, double clock) {
    const Entity entity =
        startPickup(registry, id, UpgradePickup{kind}, sheet, "Idle", true, drawLayer, clock);
    registry.context<PhysicsWorld>().addBody(
        entity, position, 1.0f, BodyDef{rectangleShape({16, 16}), pickupDensity, 0.0f, true, false});
    return entity;
}

std::optional<Entity> materializeUpgradeLens(Registry& registry, const Uuid& id, Vector2 position,
                                             uint32_t drawLayer, double clock) {
    // No lens is made once the player has the focus lens. Without a player, the lens is made.
    if (const Upgrades* upgrades = playerUpgrades(registry); upgrades && upgrades->hasFocusLens) {
        return std::nullopt;
    }
    const Entity entity = spawnPickup(registry, id, AnimationSheet::upgradeLens, UpgradePickupKind::lens,
                                      position, drawLayer, clock);
    // Amount 0: the callback alone grants the upgrade.
    registry.add(entity, Pickup{Pickup::Kind::callback, 0, UpgradeLens::onPickup});
    return entity;
}

std::optional<Entity> materializeFireStone(Registry& registry, const Uuid& id, Vector2 position,
                                           uint32_t drawLayer, double clock) {
    if (const Upgrades* upgrades = playerUpgrades(registry); upgrades && upgrades->hasFireBall) {
        return std::nullopt;
    }
    const Entity entity = spawnPickup(registry, id, AnimationSheet::fire, UpgradePickupKind::fireStone,
                                      position, drawLayer, clock);
    registry.add(entity, Pickup{Pickup::Kind::callback, 0, FireStone::onPickup});
    // The fire stone starts both intangible and invisible.
    registry.add(entity, Intangible{.from = 0.0, .active = true});
    registry.add(entity, Invisible{});
    return entity;
}

void finishItemPickupSpawns(Registry& registry, double now) {
    TypedStorage<ItemPickup>& items = registry.storageFor<ItemPickup>();
    for (const Entity entity : items.set().dense()) {
        if (!registry.has<AnimationComponent>(entity)) {
            continue;
        }
        const AnimationComponent& playback = registry.get<AnimationComponent>(entity);
        // Example: a four-frame "Spawn" that does not loop, on frame index 3, is over once now
        // reaches nextFrameTime. Looping or empty animations never count as over.
        const bool spawnOver =
            playback.animation->name == "Spawn" && !playback.loop && !playback.animation->frames.empty() &&
            playback.frameIndex + 1 == playback.animation->frames.size() && now >= playback.nextFrameTime;
        if (spawnOver) {
            // The entity switches to a looping "Idle".
            playAnimation(registry, entity, "Idle", true, true, now);
        }
    }
}

void UpgradeLens::onPickup(Registry& registry, Entity, Entity player, double) {
    // The pickup entity and the time are unused; only the player's flag changes.
    registry.get<PlayerComponent>(player).upgrades.hasFocusLens = true;
}

void FireStone::onPickup(Registry& registry, Entity, Entity player, double now) {
    registry.get<PlayerComponent>(player).upgrades.hasFireBall = true;
    // Taking the stone opens the way out of the mini boss's arena, in the
    // scenes that have those devices. Signals carry the game clock, which
    // the devices compare them with.
    for (const Uuid& device : fireStoneDevices) {
        // A device that the current scene does not contain is skipped.
        if (const std::optional<Entity> entity = findEntityByUuid(registry, device)) {
            // The press carries the registry, the pickup time `now` and the found device entity.
            pressOwnDevice({&registry, now, *entity});
        }
    }
}

} // namespace zvz
