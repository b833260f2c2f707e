/*
 * Builds rectangle shapes and their corner sets, derives a body's mass from its shape and density,
 * and keeps a RigidBody's kinematic fields as pointers into the body lanes. pointInto must run
 * before updateBounds or applyImpulse, which read and write through those pointers. updateBounds
 * then refreshes the world corners or the circle centre and the body's axis-aligned box from its
 * position, rotation and scale.
 */
#include "physics/rigid-body.hpp"

#include "physics/body-lanes.hpp"

#include <cmath>

namespace zvz {

// The corners are centred on the origin, in the order top left, top right, bottom right, bottom
// left with y downward; size {4, 2} gives (-2, -1), (2, -1), (2, 1), (-2, 1).
RectangleShape rectangleShape(Vector2 size) {
    const float halfWidth = size.x / 2.0f;
    const float halfHeight = size.y / 2.0f;
    RectangleShape rectangle;
    rectangle.size = size;
    rectangle.localCorners = {Vector2{-halfWidth, -halfHeight}, Vector2{halfWidth, -halfHeight},
                              Vector2{halfWidth, halfHeight}, Vector2{-halfWidth, halfHeight}};
    rectangle.worldCorners = rectangle.localCorners;
    return rectangle;
}

// Unlike rectangleShape, the local corners are min and max themselves rather than centred, and
// offset records the box centre. Example: min (0, 0) and max (4, 2) give offset (2, 1) and size
// (4, 2).
RectangleShape boxShape(Vector2 min, Vector2 max) {
    RectangleShape rectangle;
    rectangle.offset = {min.x + (max.x - min.x) / 2.0f, min.y + (max.y - min.y) / 2.0f};
    rectangle.size = {max.x - min.x, max.y - min.y};
    rectangle.localCorners = {min, Vector2{max.x, min.y}, max, Vector2{min.x, max.y}};
    rectangle.worldCorners = rectangle.localCorners;
    return rectangle;
}

// Area times density: a 2 by 3 rectangle of density 0.5 weighs 3, and a circle of radius 2 and
// density 1 about 12.57.
float massOf(const BodyDef& definition) {
    if (const auto* rectangle = std::get_if<RectangleShape>(&definition.shape)) {
        return rectangle->size.x * rectangle->size.y * definition.density;
    }
    const float radius = std::get<CircleShape>(definition.shape).radius;
    return 3.1415927f * radius * radius * definition.density;
}

// Each field points at slot index of its lane, so reads and writes through the body go straight to
// lane storage.
void RigidBody::pointInto(const BodyLanes& lanes, uint32_t index) {
    positionX = lanes[Lane::positionX].slot(index);
    positionY = lanes[Lane::positionY].slot(index);
    velocityX = lanes[Lane::velocityX].slot(index);
    velocityY = lanes[Lane::velocityY].slot(index);
    accelerationX = lanes[Lane::accelerationX].slot(index);
    accelerationY = lanes[Lane::accelerationY].slot(index);
    rotation = lanes[Lane::rotation].slot(index);
    angularVelocity = lanes[Lane::angularVelocity].slot(index);
    angularAcceleration = lanes[Lane::angularAcceleration].slot(index);
}

bool RigidBody::updateBounds() {
    const Vector2 p = position();
    const float r = *rotation;
    Vector2 lo;
    Vector2 hi;
    bool exact = true;
    if (auto* rectangle = std::get_if<RectangleShape>(&definition.shape)) {
        rectangle->cornersRotation = r;
        // An ordered comparison: -0 counts as unrotated, NaN does not.
        if (r == 0.0f) {
            placeUnrotatedCorners(*rectangle, p, r, scale);
            // The box comes from local corners 0 and 2, the low and high corners in the order both
            // shape builders write.
            lo = rectangle->localCorners[0];
            hi = rectangle->localCorners[2];
        } else {
            const float sine = std::sin(r);
            const float cosine = std::cos(r);
            // Each local corner is scaled, rotated by r and moved to the position.
            for (size_t k = 0; k < 4; ++k) {
                const Vector2 local{scale * rectangle->localCorners[k].x,
                                    scale * rectangle->localCorners[k].y};
                rectangle->worldCorners[k] = {p.x + local.x * cosine - local.y * sine,
                                              p.y + local.x * sine + local.y * cosine};
            }
            // Half side max(width, height) holds a centred rectangle at any rotation.
            const float m = std::fmax(rectangle->size.x, rectangle->size.y);
            lo = {-m, -m};
            hi = {m, m};
            // The box is then a square bound rather than the corners' own extent, which exact =
            // false records.
            exact = false;
        }
    } else {
        auto& circle = std::get<CircleShape>(definition.shape);
        circle.center = {p.x + circle.offset.x, p.y + circle.offset.y};
        // The circle's box is its offset plus or minus the radius on each axis, relative to the
        // position.
        lo = {circle.offset.x - circle.radius, circle.offset.y - circle.radius};
        hi = {circle.offset.x + circle.radius, circle.offset.y + circle.radius};
    }
    // boxExtentOf applies scale to the local extent and boundsAt places it around the position;
    // the box and its exactness are stored, and the exactness is returned.
    const Bounds box = boundsAt(p.x, p.y, boxExtentOf(lo, hi, scale));
    aabbMin = box.min;
    aabbMax = box.max;
    aabbExact = exact;
    return exact;
}

void RigidBody::applyImpulse(Vector2 impulse) {
    if (definition.isStatic) {
        return;
    }
    // Mass is recomputed from the definition on every call. Example: an impulse of (10, 0) on a 2
    // by 1 rectangle of density 5, whose mass is 10, adds 1 to velocityX.
    const float mass = massOf(definition);
    *velocityX += impulse.x / mass;
    *velocityY += impulse.y / mass;
}

} // namespace zvz
