// Axis-aligned rectangles in world pixels (y grows downward) and the box
// contact rule that turns an overlap of two of them into a normal and a depth.
// Every overlap test of the physics is strict: rectangles that only touch do
// not overlap.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <raylib.h>

namespace zvz {

struct Bounds {
    Vector2 min{};
    Vector2 max{};
};

// min + (max - min) * 0.5, the centre every part of the physics uses.
inline Vector2 centreOf(const Bounds& box) {
    return {box.min.x + (box.max.x - box.min.x) * 0.5f, box.min.y + (box.max.y - box.min.y) * 0.5f};
}

inline bool isFinite(const Bounds& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
           std::isfinite(box.max.y);
}

inline bool hasNaN(const Bounds& box) {
    return std::isnan(box.min.x) || std::isnan(box.min.y) || std::isnan(box.max.x) || std::isnan(box.max.y);
}

// a.min < b.max and b.min < a.max on both axes. All four comparisons are
// made (no short circuit): the broad phase runs this on thousands of boxes a
// substep, mostly failing, and one well-predicted branch beats four.
inline bool overlapsStrictly(const Bounds& a, const Bounds& b) {
    return (a.min.x < b.max.x) & (b.min.x < a.max.x) & (a.min.y < b.max.y) & (b.min.y < a.max.y);
}

// outer.min < inner.min and inner.max < outer.max on both axes.
inline bool liesStrictlyInside(const Bounds& inner, const Bounds& outer) {
    return outer.min.x < inner.min.x && inner.max.x < outer.max.x && outer.min.y < inner.min.y &&
           inner.max.y < outer.max.y;
}

struct BoxContact {
    Vector2 normal{}; // a unit axis vector from self towards other, or (0, 0) for equal centres
    float depth = 0.0f;
};

// The box contact rule for boxes that have passed `overlapsStrictly`, whose
// eight comparisons fail on any NaN: with no NaN to look for, what is left
// is the overlaps, their sign and the axis. Inline, for the broad phase and
// the tile test ask it of every overlapping pair in every substep.
inline std::optional<BoxContact> strictOverlapContact(const Bounds& self, const Bounds& other) {
    const float overlapX = std::min(self.max.x, other.max.x) - std::max(self.min.x, other.min.x);
    const float overlapY = std::min(self.max.y, other.max.y) - std::max(self.min.y, other.min.y);
    // An inverted box (a negative scale) can pass the strict test with an overlap that is not positive.
    if (!(overlapX > 0.0f && overlapY > 0.0f)) {
        return std::nullopt;
    }
    const Vector2 selfCentre = centreOf(self);
    const Vector2 otherCentre = centreOf(other);
    const auto sign = [](float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; };
    BoxContact contact;
    if (overlapY > overlapX) {
        contact.normal = {sign(otherCentre.x - selfCentre.x), 0.0f};
    } else {
        contact.normal = {0.0f, sign(otherCentre.y - selfCentre.y)};
    }
    contact.depth = std::min(overlapX, overlapY);
    return contact;
}

// The box contact rule without the quick rejection of `boxContact`, for
// loops that reject with `overlapsStrictly` themselves.
std::optional<BoxContact> overlapContact(const Bounds& self, const Bounds& other);

// The overlap of `self` and `other` as a normal on the axis of smaller
// overlap (the vertical axis on a tie) and the smaller overlap as depth; none
// when they do not overlap strictly. A box with a NaN coordinate overlaps
// nothing.
inline std::optional<BoxContact> boxContact(const Bounds& self, const Bounds& other) {
    // Strict overlap of the intervals is necessary for a positive overlap.
    if (!overlapsStrictly(self, other)) {
        return std::nullopt;
    }
    return strictOverlapContact(self, other);
}

} // namespace zvz
