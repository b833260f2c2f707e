// The `RigidBody` component and the definition it is made from. The
// quantities that change every step do not live in the component: it points
// at its own slots in the world's body lanes, and those pointers change only
// when a lane moves (`PhysicsWorld::addBody` re-points every body then).
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"

#include <array>
#include <cstdint>
#include <raylib.h>
#include <string_view>
#include <variant>

namespace zvz {

struct BodyLanes;

struct CircleShape {
    Vector2 offset{}; // the centre relative to the body position; not scaled
    Vector2 center{}; // the world centre, written by `updateBounds`
    float radius = 0.0f;
};

struct RectangleShape {
    Vector2 offset{}; // already part of the local corners; the physics never reads it
    Vector2 size{};
    // (min x, min y), (max x, min y), (max x, max y), (min x, max y), relative to the body position.
    std::array<Vector2, 4> localCorners{};
    std::array<Vector2, 4> worldCorners{}; // written by `updateBounds`
    float cornersRotation = 0.0f;          // the rotation `updateBounds` last saw
};

// The tag order is part of the shape's identity: circle 0, rectangle 1.
using Shape = std::variant<CircleShape, RectangleShape>;

// A rectangle of `size` centred on the body position, as every spawner builds one.
RectangleShape rectangleShape(Vector2 size);
// A rectangle from `min` to `max` relative to the body position, which need
// not be centred on it (hitboxes): its offset is the box's centre.
RectangleShape boxShape(Vector2 min, Vector2 max);

struct BodyDef {
    Shape shape;
    float density = 0.0f;
    float restitution = 0.0f;
    bool isStatic = false; // not moved by gravity or impulses; infinitely heavy
    bool collides = false; // takes part in contacts
};

// The world corners of `rectangle` at `position` while its rotation `r` is
// +0 or -0, as `RigidBody::updateBounds` writes them: with a cosine of 1 and a
// sine of r the rotation gives these very corners (x * 1 is x, and the
// products with r stay, for their sign).
inline void placeUnrotatedCorners(RectangleShape& rectangle, Vector2 position, float r, float scale) {
    for (size_t k = 0; k < 4; ++k) {
        const Vector2 local{scale * rectangle.localCorners[k].x, scale * rectangle.localCorners[k].y};
        rectangle.worldCorners[k] = {position.x + local.x - local.y * r, position.y + local.x * r + local.y};
    }
}

// Area times density; the scale does not enter.
float massOf(const BodyDef& definition);

// Where a body's bounds lie relative to its position while they do not
// depend on its rotation: the centre of the unscaled box and the scaled half
// size. `updateBounds` and the physics step's bounds pass both go through
// these two functions, so they give the same bits.
struct BoxExtent {
    Vector2 centre{};
    Vector2 half{};
};

inline BoxExtent boxExtentOf(Vector2 lo, Vector2 hi, float scale) {
    return {{lo.x + (hi.x - lo.x) / 2.0f, lo.y + (hi.y - lo.y) / 2.0f},
            {scale * (hi.x - lo.x) / 2.0f, scale * (hi.y - lo.y) / 2.0f}};
}

inline Bounds boundsAt(float x, float y, const BoxExtent& extent) {
    return {{x + extent.centre.x - extent.half.x, y + extent.centre.y - extent.half.y},
            {x + extent.centre.x + extent.half.x, y + extent.centre.y + extent.half.y}};
}

struct RigidBody {
    static constexpr std::string_view typeName = "rigid-body.RigidBody";

    float* positionX = nullptr;
    float* positionY = nullptr;
    float* velocityX = nullptr;
    float* velocityY = nullptr;
    float* accelerationX = nullptr;
    float* accelerationY = nullptr;
    Vector2 lastAcceleration{}; // the acceleration of the last step before gravity
    float* rotation = nullptr;
    float* angularVelocity = nullptr;
    float* angularAcceleration = nullptr;
    float scale = 1.0f;
    BodyDef definition;
    Vector2 aabbMin{};
    Vector2 aabbMax{};
    bool aabbExact = true; // false only for a rectangle whose rotation is not 0
    Entity entity{};

    // Points the nine lane pointers at the slots of entity index `index`;
    // the lanes must already have grown for it.
    void pointInto(const BodyLanes& lanes, uint32_t index);

    // Recomputes the world corners or centre and the bounds; returns `aabbExact`.
    // The bounds scale about the centre of the unscaled local box, the world
    // corners about the body position; for centred rectangles the two agree.
    bool updateBounds();

    // Adds impulse / mass to the velocity; a static body does not move.
    void applyImpulse(Vector2 impulse);

    Vector2 position() const { return {*positionX, *positionY}; }
    Vector2 velocity() const { return {*velocityX, *velocityY}; }
    Bounds bounds() const { return {aabbMin, aabbMax}; }
};

} // namespace zvz
