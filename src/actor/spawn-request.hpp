// Spawn requests. Entities are never created in the middle of another
// system's walk: whoever wants something to appear creates an entity holding
// only a SpawnComponent, and the world step carries out every request once
// and then destroys the request entities.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/uuid.hpp"

#include <memory>
#include <optional>
#include <raylib.h>
#include <string_view>
#include <variant>

namespace zvz {

// A scene entity to materialise at run time. Its kind and payload are the
// scene module's EntityTypeData, which this module cannot name: `type` points
// at one, either constant template data held without owning it (a death
// drop's template) or a value made at run time that the request owns (a
// chest's spawner).
struct SceneEntityRequest {
    Uuid id;
    std::shared_ptr<const void> type;
    Vector2 position{};
    Vector2 scale{};

    // Refers to data that outlives every request: nothing is owned or freed.
    static std::shared_ptr<const void> constantType(const void* data) {
        return {std::shared_ptr<const void>(), data};
    }
    template <class T> static std::shared_ptr<const void> ownedType(T value) {
        return std::make_shared<const T>(std::move(value));
    }
};

struct SpawnComponent {
    static constexpr std::string_view typeName = "spawn.SpawnComponent";

    // Kind 0: a scene entity comes alive. Only a barling's needs `barling`.
    struct Materialize {
        SceneEntityRequest entity;
        std::optional<bool> barling;
    };
    // Kind 1: a one-shot animation of the target's set, played once at the
    // target's position moved by `offset`. The name is static text.
    struct Effect {
        std::string_view animation;
        Vector2 offset{};
        Entity target{};
    };
    // Kind 2: the player's lens beam.
    struct LensBeamRequest {};

    std::variant<Materialize, Effect, LensBeamRequest> request;

    static SpawnComponent materialize(SceneEntityRequest entity, std::optional<bool> barling = std::nullopt) {
        return {Materialize{std::move(entity), barling}};
    }
    static SpawnComponent effect(std::string_view animation, Vector2 offset, Entity target) {
        return {Effect{animation, offset, target}};
    }
    static SpawnComponent lensBeam() { return {LensBeamRequest{}}; }
};

} // namespace zvz
