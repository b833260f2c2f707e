#include "physics/bounds.hpp"

#include <algorithm>
#include <cmath>

namespace zvz {

std::optional<BoxContact> overlapContact(const Bounds& self, const Bounds& other) {
    const std::optional<BoxContact> contact = strictOverlapContact(self, other);
    // A NaN overlap (infinite boxes) is not positive, but std::min and std::max
    // quietly drop a NaN on one side, which can fake an overlap.
    if (contact && (hasNaN(self) || hasNaN(other))) {
        return std::nullopt;
    }
    return contact;
}

} // namespace zvz
