// The shared spawn functions: every monster, boss, device and environment
// object of a level is assembled from a constant description of its kind,
// a template, by one of these; the kind's materialiser fills the template
// and adds its own component and states afterwards. A placeholder sprite
// (assets/placeholder-sprite.hpp) stands in wherever no animation set is known.
#pragma once

#include "actor/death-drop.hpp"
#include "actor/death.hpp"
#include "assets/animation-set.hpp"
#include "assets/placeholder-sprite.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "physics/rigid-body.hpp"
#include "platform/error.hpp"
#include "scene/scene-file.hpp"
#include "state-machine/state-machine-context.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <raylib.h>
#include <span>
#include <string_view>

namespace zvz {

// A body's box relative to its position; it may be off-centre.
struct Hitbox {
    Vector2 min{-8, -8};
    Vector2 max{8, 8};

    Vector2 size() const { return {max.x - min.x, max.y - min.y}; }
    Vector2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// The visual part of a template. The scene entity's id becomes the entity's
// EntityId; a custom scene entity's entity type gives monsters and
// environment objects their hitbox.
struct SpriteSource {
    const SceneEntity* sceneEntity = nullptr;         // never null; lives for the call
    std::optional<AnimationSet> animationSet;         // absent: the placeholder sprite
    std::optional<std::string_view> initialAnimation; // absent: "Spawn"
};

// The groups an ordinary monster joins; bosses join their own.
inline constexpr std::array<std::string_view, 1> monsterGroups{"monsters"};

struct MonsterTemplate {
    std::optional<DeathDrop> deathDrop;
    std::optional<SpriteSource> sprite; // absent: no EntityId and no sprite
    std::optional<DeathSettingsComponent> deathSettings;
    std::span<const std::string_view> groups; // joined in this order
    std::optional<Hitbox> hitbox;             // wins over the entity type's
    std::optional<uint32_t> hitPoints;
    int32_t drawLayer = 0;
    bool damageOnTouch = false;
    bool facing = false; // the initial HorizontalDirection
    bool isStatic = false;
    bool collides = false;
    bool hittable = false;
};

// A static environment object (the bush).
struct EnvironmentTemplate {
    std::optional<SpriteSource> sprite;
    std::optional<Hitbox> hitbox;
    std::span<const std::string_view> groups;
    int32_t drawLayer = 0;
    bool collides = false;
};

struct DeviceTemplate {
    std::optional<SpriteSource> sprite;
    std::span<const std::string_view> groups;
    Hitbox hitbox; // no default: every device names its own
    std::optional<int32_t> drawLayer;
    bool isStatic = false;
    bool collides = false;
    bool interactable = false;
    bool lensActivatable = false;
};

struct BoxCollider {
    Vector2 size{};
    bool isStatic = false;
    bool collides = false;
};

// The monsters' drop: a small gem (weight 30), a blueberry or a raspberry
// (weight 1 each).
DeathDrop defaultDeathDrop();
// "Death", "klet-death.wav", destroyed when due, body frozen.
DeathSettingsComponent defaultMonsterDeathSettings();

// Fill the context's entity, which the caller has created.
void spawnMonster(const StateMachineContext& context, Vector2 position, const MonsterTemplate& made);
void spawnEnvironment(const StateMachineContext& context, Vector2 position, const EnvironmentTemplate& made);
// `withBody` is false only for triggers that need no body.
void spawnDevice(const StateMachineContext& context, Vector2 position, bool withBody,
                 const DeviceTemplate& made);

// A rectangle body over `box`, relative to the body's position.
BodyDef boxBody(const Hitbox& box, float density, bool isStatic, bool collides);

// A new entity with a centred rectangle body, in no group, without EntityId.
Entity spawnBoxCollider(Registry& registry, Vector2 position, const BoxCollider& collider);

// The hitbox a custom scene entity's entity type gives, centred on its
// "hitboxOrigin", or none after "Could not load entity type ..." when the
// type is not registered. Entity types are read once, at start-up.
std::optional<Hitbox> entityTypeHitbox(Registry& registry, const Uuid& entityTypeId);

// "Could not load entity type \"<id>\": error.<Name>"
void logEntityTypeLoadFailed(const Uuid& id, Error error);

} // namespace zvz
