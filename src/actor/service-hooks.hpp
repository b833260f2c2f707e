// What this module needs from the modules above it, which it may not name:
// each is a context record of plain functions that the owning module
// registers once at start-up. When a record is absent, what it serves is
// absent: with no BodyHooks no entity has a body, with no AssetHooks nothing
// is played, with no PlayerHooks the player has no shield.
#pragma once

#include "actor/spawn-request.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/type-id.hpp"
#include "entity-world/uuid.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

class Registry;

// Registered by the physics world.
struct BodyHooks {
    static constexpr std::string_view typeName = "state-machine.BodyHooks";

    // The TypeId of the body component: who has a body, and the storage the
    // death drops walk.
    TypeId bodyType = 0;
    // Takes the entity out of every collision group and removes its body
    // (destruction listeners first, the handle still valid).
    void (*removeBody)(Registry&, Entity) = nullptr;
    // Gives the entity NoGravity (overwriting one it has, so that update
    // listeners run) and, when it has a body, zeroes the body's velocity.
    void (*freezeBody)(Registry&, Entity) = nullptr;
    // The centre of the body's bounding box after the last physics step,
    // min + (max - min) x 0.5 on each axis; only for an entity that has a body.
    Vector2 (*bodyCentre)(Registry&, Entity) = nullptr;
};

// Registered by the assets module.
struct AssetHooks {
    static constexpr std::string_view typeName = "state-machine.AssetHooks";

    // Switches the entity's animation to `name` from frame 0 at `time`;
    // returns the next frame time. A name the entity's set lacks ends the
    // program with status 1.
    double (*playAnimation)(Registry&, Entity, std::string_view name, bool play, bool loop,
                            double time) = nullptr;
    // Plays the sound of that asset name; an unknown one ends the program
    // with status 1.
    void (*playSound)(Registry&, std::string_view name) = nullptr;
};

// Registered by the scene module.
struct SceneHooks {
    static constexpr std::string_view typeName = "state-machine.SceneHooks";

    // Creates the live entity or entities of one scene entity; the created
    // entity's EntityId holds `entity.id`. A barling needs a present flag.
    void (*materializeEntity)(Registry&, const SceneEntityRequest& entity, std::optional<bool> barling,
                              double now) = nullptr;
    // The kind and payload (see SceneEntityRequest::type) of a spawner that
    // throws `count` small gems over `duration` seconds, the first at
    // `nextSpawnAt`: a chest's loot.
    std::shared_ptr<const void> (*gemSpawnerType)(uint64_t count, double duration, double nextSpawnAt) = nullptr;
    // The kind and payload of a barling of look `variant` (0 to 3), which
    // outlive every request: what a barling spawner releases.
    std::shared_ptr<const void> (*barlingType)(uint8_t variant) = nullptr;
    // The position of the current scene's first point entity whose key is
    // `key`, or none: the arena points a boss moves between.
    std::optional<Vector2> (*findPoint)(Registry&, std::string_view key) = nullptr;
    // The kind and payload of the forest boss's minion, as its minion
    // controller asks for one.
    std::shared_ptr<const void> (*forestBossSpawnType)() = nullptr;
    // Whether the entity is an enter-area activator that has fired: the
    // forest boss's fight starts with its arena's.
    bool (*isEnterAreaActivated)(Registry&, Entity) = nullptr;
};

// The player's shield in world pixels.
struct GuardRect {
    Vector2 min{};
    Vector2 max{};
};

// Registered by the player module.
struct PlayerHooks {
    static constexpr std::string_view typeName = "state-machine.PlayerHooks";

    // The shield rectangle of the player entity, always present: where the
    // player faces, lower while it ducks.
    GuardRect (*guardRect)(Registry&, Entity player) = nullptr;
    // Puts the player into its hurt state until at least `now` + `duration`,
    // on the game clock.
    void (*forceHurt)(Registry&, double now, double duration) = nullptr;
    // Creates the lens beam in front of the player.
    void (*spawnLensBeam)(Registry&, double now) = nullptr;
};

// Registered by the monsters module: what the boulder chest needs of the
// forest boss. Without it there is no boss to aim at.
struct ForestBossHooks {
    static constexpr std::string_view typeName = "state-machine.ForestBossHooks";

    // The first entity of the boss record's storage (the boss body), or none.
    std::optional<Entity> (*find)(Registry&) = nullptr;
    // The boss record names `boulder` as the one in flight.
    void (*boulderDropped)(Registry&, Entity boss, Entity boulder) = nullptr;
    // The boss record after a boulder landed on it: no boulder in flight, a
    // short regeneration, and the hit noted.
    void (*boulderLanded)(Registry&, Entity boss) = nullptr;
};

} // namespace zvz
