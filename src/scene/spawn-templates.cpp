/*
 * Assembles level entities from constant templates. Each spawn function adds components to an
 * entity the caller already created, then gives it a physics body built by boxBody from the
 * resolved hitbox. The box comes from the template when it names one. Otherwise, for a custom
 * scene entity, it comes from the entity type that entityTypeHitbox looks up in the registry's
 * EntityTypeRegistry context record. Failing both, the default 16-by-16 Hitbox is used. Every
 * monster drop points at the same three constant entries.
 */
#include "scene/spawn-templates.hpp"

#include "actor/attack.hpp"
#include "actor/contact-effects.hpp"
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "assets/animation-playback.hpp"
#include "assets/draw-layer.hpp"
#include "assets/entity-type.hpp"
#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <array>

namespace zvz {
namespace {

// Shared by every template body; box colliders use boxColliderDensity instead.
constexpr float templateDensity = 1.1f;
constexpr float boxColliderDensity = 1.0f;

// The drop entries are constant scene data, referred to by every drop.
const EntityTypeData droppedSmallGem{EntityType::smallGem, {}};
const EntityTypeData droppedBlueberry{EntityType::blueberry, {}};
const EntityTypeData droppedRaspberry{EntityType::raspberry, {}};
// Entry i here goes with weight i in defaultDropWeights, so the small gem has weight 30 and each
// berry 1. Both arrays are sized 3, so a new drop needs a new weight too.
const std::array<DropTemplate, 3> defaultDrops{
    DropTemplate{&droppedSmallGem}, DropTemplate{&droppedBlueberry}, DropTemplate{&droppedRaspberry}};
constexpr std::array<float, 3> defaultDropWeights{30.0f, 1.0f, 1.0f};


// The template's box wins; a custom scene entity's type is still looked up
// so that a missing one is reported either way.
Hitbox resolveHitbox(Registry& registry, const std::optional<SpriteSource>& sprite,
                     const std::optional<Hitbox>& templateBox) {
    std::optional<Hitbox> typeBox;
    if (sprite && sprite->sceneEntity->type.type == EntityType::custom) {
        typeBox = entityTypeHitbox(registry, sprite->sceneEntity->type.as<EntityCustom>().entityTypeId);
    }
    // The type's box counts only when the template has none. With neither, the result is the
    // default {-8,-8}..{8,8}. A non-custom scene entity leaves typeBox empty.
    return templateBox.value_or(typeBox.value_or(Hitbox{}));
}

// EntityId, then the first animation (not playing, not looping) or the
// placeholder over the hitbox.
void addSprite(const StateMachineContext& context, const SpriteSource& sprite, const Hitbox& box) {
    Registry& registry = *context.registry;
    registry.add(context.entity, EntityId{sprite.sceneEntity->id});
    if (sprite.animationSet) {
        registry.add(context.entity, *sprite.animationSet);
        // The set is read back from the registry after the add, so the animation is started from
        // the component's stored copy rather than from the template's.
        addAnimation(registry, context.entity, registry.get<AnimationSet>(context.entity),
                     sprite.initialAnimation.value_or("Spawn"), false, false, context.time);
    } else {
        // With the default hitbox, the placeholder is 16 by 16.
        addPlaceholderSprite(context, box.size());
    }
}

void joinGroups(Registry& registry, Entity entity, std::span<const std::string_view> groups) {
    // Groups are joined one by one in the span's order.
    CollisionGroups& collisionGroups = registry.context<PhysicsWorld>().collisionGroups;
    for (const std::string_view group : groups) {
        collisionGroups.add(entity, group);
    }
}

void addDrawLayer(Registry& registry, Entity entity, int32_t layer) {
    // A negative layer (the fog of war's) wraps to the top of the range.
    registry.add(entity, DrawLayerComponent{static_cast<uint32_t>(layer), nextDrawOrder(registry)});
}

} // namespace

// The offset is the box's centre and the corners are the box's own corners, starting at the min
// corner and going x first. For a box {-4,-10}..{4,6} the offset is (0,-2) and the size is (8,16).
// World corners start equal to the local ones with no rotation.
BodyDef boxBody(const Hitbox& box, float density, bool isStatic, bool collides) {
    RectangleShape shape;
    shape.offset = box.centre();
    shape.size = box.size();
    shape.localCorners = {Vector2{box.min.x, box.min.y}, Vector2{box.max.x, box.min.y},
                          Vector2{box.max.x, box.max.y}, Vector2{box.min.x, box.max.y}};
    shape.worldCorners = shape.localCorners;
    shape.cornersRotation = 0.0f;
    return BodyDef{shape, density, 0.0f, isStatic, collides};
}

DeathDrop defaultDeathDrop() {
    return DeathDrop::ofWeighted(defaultDrops, defaultDropWeights);
}

DeathSettingsComponent defaultMonsterDeathSettings() {
    return DeathSettingsComponent{
        .animation = "Death", .sound = "klet-death.wav", .destroyWhenDue = true, .freezeBody = true};
}

void spawnMonster(const StateMachineContext& context, Vector2 position, const MonsterTemplate& made) {
    Registry& registry = *context.registry;
    const Entity entity = context.entity;
    if (made.hittable) {
        registry.add(entity, Hittable{});
    }
    // Without a sprite there is no scene entity, so no entity type is asked: the template's box or
    // the default is used.
    Hitbox box = made.hitbox.value_or(Hitbox{});
    if (made.sprite) {
        box = resolveHitbox(registry, made.sprite, made.hitbox);
        addSprite(context, *made.sprite, box);
    }
    if (made.damageOnTouch) {
        registry.add(entity, DamageOnTouch{.damage = 1, .active = true});
    }
    if (made.hitPoints) {
        // The health starts full, at maxHealth.
        registry.add(entity, HealthComponent{.hurtInvincibility = 0.0,
                                             .hitCallback = nullptr,
                                             .health = *made.hitPoints,
                                             .maxHealth = *made.hitPoints,
                                             .pendingDamage = 0,
                                             .damageMultiplier = 1.0f});
    }
    if (made.deathSettings) {
        registry.add(entity, *made.deathSettings);
    }
    addDrawLayer(registry, entity, made.drawLayer);
    registry.add(entity, HorizontalDirection{made.facing});
    if (made.deathDrop) {
        registry.add(entity, *made.deathDrop);
    }
    joinGroups(registry, entity, made.groups);
    registry.context<PhysicsWorld>().addBody(entity, position, 1.0f,
                                             boxBody(box, templateDensity, made.isStatic, made.collides));
}

void spawnEnvironment(const StateMachineContext& context, Vector2 position, const EnvironmentTemplate& made) {
    Registry& registry = *context.registry;
    // Resolved even when there is no sprite. In that case the template's box or the default is
    // used.
    const Hitbox box = resolveHitbox(registry, made.sprite, made.hitbox);
    if (made.sprite) {
        addSprite(context, *made.sprite, box);
    }
    addDrawLayer(registry, context.entity, made.drawLayer);
    joinGroups(registry, context.entity, made.groups);
    // The body is always static here, whatever the template's other fields say.
    registry.context<PhysicsWorld>().addBody(context.entity, position, 1.0f,
                                             boxBody(box, templateDensity, true, made.collides));
}

void spawnDevice(const StateMachineContext& context, Vector2 position, bool withBody,
                 const DeviceTemplate& made) {
    Registry& registry = *context.registry;
    const Entity entity = context.entity;
    if (made.sprite) {
        // The device's own hitbox is used as it stands, with no entity-type lookup.
        addSprite(context, *made.sprite, made.hitbox);
    }
    registry.add(entity, DeviceComponent{.time = 0.0,
                                         .stamp = 0,
                                         .kind = SignalKind::off,
                                         .isInteractable = made.interactable,
                                         .isLensActivated = made.lensActivatable});
    // Without a layer the device gets no DrawLayerComponent at all.
    if (made.drawLayer) {
        addDrawLayer(registry, entity, *made.drawLayer);
    }
    // A device that starts dying stops moving and is never destroyed by the death pass.
    registry.add(entity, DeathSettingsComponent{.animation = std::nullopt,
                                                .sound = std::nullopt,
                                                .destroyWhenDue = false,
                                                .freezeBody = true});
    if (withBody) {
        // Groups are joined only together with the body, so a bodiless trigger belongs to no
        // group.
        joinGroups(registry, entity, made.groups);
        registry.context<PhysicsWorld>().addBody(
            entity, position, 1.0f, boxBody(made.hitbox, templateDensity, made.isStatic, made.collides));
    }
}

Entity spawnBoxCollider(Registry& registry, Vector2 position, const BoxCollider& collider) {
    const Entity entity = registry.create();
    // Centred on the position: a size of (32,8) gives {-16,-4}..{16,4}.
    const Hitbox box{{-collider.size.x / 2, -collider.size.y / 2},
                     {collider.size.x / 2, collider.size.y / 2}};
    BodyDef definition = boxBody(box, boxColliderDensity, collider.isStatic, collider.collides);
    // The offset is forced to the body's position.
    std::get<RectangleShape>(definition.shape).offset = {0, 0};
    registry.context<PhysicsWorld>().addBody(entity, position, 1.0f, definition);
    return entity;
}

std::optional<Hitbox> entityTypeHitbox(Registry& registry, const Uuid& entityTypeId) {
    // A registry that has no EntityTypeRegistry is treated like an unknown id: the failure is
    // logged and the result is none.
    const EntityTypeAsset* type = registry.hasContext<EntityTypeRegistry>()
                                      ? registry.context<EntityTypeRegistry>().find(entityTypeId)
                                      : nullptr;
    if (type == nullptr) {
        logEntityTypeLoadFailed(entityTypeId, Error::IdNotFound);
        return std::nullopt;
    }
    // The size is split around hitboxOrigin. A size of (10,20) with an origin of (0,-4) gives
    // {-5,-14}..{5,6}.
    const Vector2 half{type->hitboxSize.x / 2, type->hitboxSize.y / 2};
    return Hitbox{{type->hitboxOrigin.x - half.x, type->hitboxOrigin.y - half.y},
                  {type->hitboxOrigin.x + half.x, type->hitboxOrigin.y + half.y}};
}

void logEntityTypeLoadFailed(const Uuid& id, Error error) {
    logError("Could not load entity type \"{}\": {}", id, error);
}

} // namespace zvz
