// One overlap found in a physics substep: a body against a solid tile
// (`level`) or two bodies (`bodyPair`). Contacts name their bodies by entity
// handle, never by a reference into the `RigidBody` storage, because the
// collision callbacks and state functions that read them may add or remove
// bodies, which moves every stored component.
#pragma once

#include "entity-world/entity.hpp"

#include <cstddef>
#include <cstdint>
#include <raylib.h>

namespace zvz {

struct Contact {
    enum class Kind : uint8_t { bodyPair = 0, level = 1 };

    // For a level contact, the body; for a pair, the body whose candidate
    // list found the other.
    Entity bodyA{};
    // No entity for a level contact.
    Entity bodyB{};
    // A unit vector from bodyA towards bodyB or the tile.
    Vector2 normal{};
    // The velocities just before the resolution changed them; (0, 0) until
    // then, and for a pair whose groups do not collide, which is not resolved.
    // For a level contact, `velocityABefore` is the body's.
    Vector2 velocityABefore{};
    Vector2 velocityBBefore{};
    float depth = 0.0f; // penetration in pixels
    Kind kind = Kind::bodyPair;

    static Contact level(Entity body, Vector2 normal, float depth) {
        return {body, Entity{}, normal, {}, {}, depth, Kind::level};
    }
    static Contact bodyPair(Entity a, Entity b, Vector2 normal, float depth) {
        return {a, b, normal, {}, {}, depth, Kind::bodyPair};
    }

    bool isLevel() const { return kind == Kind::level; }
    // The body of a level contact.
    Entity body() const { return bodyA; }
    Vector2 velocityBefore() const { return velocityABefore; }
};

// The step keeps at most this many contacts, all substeps together; the
// excess is dropped with one warning for the step.
inline constexpr size_t maxContactsPerStep = 10000;

} // namespace zvz
