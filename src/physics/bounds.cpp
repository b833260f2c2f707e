#include "physics/bounds.hpp"

#include <algorithm>
#include <cmath>

namespace zvz {
namespace {

float sign(float value) {
    if (value > 0.0f) {
        return 1.0f;
    }
    if (value < 0.0f) {
        return -1.0f;
    }
    return 0.0f;
}

bool hasNaN(const Bounds& box) {
    return std::isnan(box.min.x) || std::isnan(box.min.y) || std::isnan(box.max.x) || std::isnan(box.max.y);
}

} // namespace

std::optional<BoxContact> overlapContact(const Bounds& self, const Bounds& other) {
    const float overlapX = std::min(self.max.x, other.max.x) - std::max(self.min.x, other.min.x);
    const float overlapY = std::min(self.max.y, other.max.y) - std::max(self.min.y, other.min.y);
    // Written as "not both positive" so that a NaN overlap (infinite boxes) counts as none.
    if (!(overlapX > 0.0f && overlapY > 0.0f)) {
        return std::nullopt;
    }
    // std::min and std::max quietly drop a NaN on one side, which can fake an overlap.
    if (hasNaN(self) || hasNaN(other)) {
        return std::nullopt;
    }
    const Vector2 selfCentre = centreOf(self);
    const Vector2 otherCentre = centreOf(other);
    BoxContact contact;
    if (overlapY > overlapX) {
        contact.normal = {sign(otherCentre.x - selfCentre.x), 0.0f};
    } else {
        contact.normal = {0.0f, sign(otherCentre.y - selfCentre.y)};
    }
    contact.depth = std::min(overlapX, overlapY);
    return contact;
}

} // namespace zvz
