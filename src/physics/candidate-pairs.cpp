/*
 * Gives each body a reach, meaning its box grown by the farthest it can move in the remaining
 * substeps plus slack. It then finds the reach pairs that overlap strictly and whose roles can
 * meet, using one sort and sweep. The found pairs are stored as compressed partner lists:
 * `offsets_` delimits each item's run in `partners_`, and each pair appears under both items.
 * `validate` checks those lists against a brute-force test of every pair.
 */
#include "physics/candidate-pairs.hpp"

#include "physics/build-stamp.hpp"
#include "physics/doubling-buffers.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace zvz {
namespace {

// The farthest a quantity moves in `substeps` substeps of `h` seconds from
// rate `rate` under constant change `change`: each substep adds the change
// first, then moves by the new rate.
float travel(float rate, float change, float h, float substeps) {
    // Substep j moves by |rate| + j·|change|·h per second, so the sum over k substeps is
    // k·h·|rate| + |change|·h²·k(k+1)/2. Example: rate 0, change 10, h 0.01, k 2 gives moves of
    // 0.001 and 0.002, and the formula gives 10·0.0001·3 = 0.003.
    return substeps * h * std::fabs(rate) + std::fabs(change) * h * h * substeps * (substeps + 1.0f) * 0.5f;
}

} // namespace

Bounds reachOf(const Bounds& box, const BodyMotion& motion, float substepLength, int substeps) {
    // Negative substep counts clamp to zero, which leaves the box grown by the slack alone.
    const auto k = static_cast<float>(std::max(substeps, 0));
    const float h = std::fabs(substepLength);
    // A turning body's corners move at most its half-diagonal times the angle turned.
    const float halfDiagonal = 0.5f * std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
    // The same turning allowance is added on both axes.
    const float turn = halfDiagonal * travel(motion.spin, motion.spinUp, h, k);
    float growX = travel(motion.velocity.x, motion.acceleration.x, h, k) + turn + CandidatePairs::slack;
    float growY = travel(motion.velocity.y, motion.acceleration.y, h, k) + turn + CandidatePairs::slack;
    // Motion that cannot be bounded reaches everywhere.
    constexpr float everywhere = std::numeric_limits<float>::infinity();
    // A NaN growth, such as an infinite rate times zero substeps, becomes infinite. The reach then
    // covers the whole plane instead of gaining a NaN that would drop the body from the sweep.
    if (std::isnan(growX)) {
        growX = everywhere;
    }
    if (std::isnan(growY)) {
        growY = everywhere;
    }
    return {{box.min.x - growX, box.min.y - growY}, {box.max.x + growX, box.max.y + growY}};
}

// When both boxes hold a NaN, the result is `b`, which still holds one.
Bounds enclosing(const Bounds& a, const Bounds& b) {
    if (hasNaN(a)) {
        return b;
    }
    if (hasNaN(b)) {
        return a;
    }
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

void CandidatePairs::build(std::span<const Bounds> reaches, std::span<const ContactRole> roles) {
    if (roles.size() != reaches.size()) {
        panic(fmt::format("candidate pairs: {} roles for {} reaches", roles.size(), reaches.size()));
    }
    buildStamp_ = newBuildStamp();
    assignDoubling(reaches_, reaches.begin(), reaches.end());
    assignDoubling(roles_, roles.begin(), roles.end());
    const size_t count = reaches_.size();

    // Sweep along the axis on which the reaches' centres spread more.
    Vector2 low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    // If no centre is finite, both spreads are -inf. The comparison below is then false and the
    // sweep runs along x, as it also does on a tie.
    Vector2 high{-low.x, -low.y};
    for (const Bounds& reach : reaches_) {
        const Vector2 centre = centreOf(reach);
        if (std::isfinite(centre.x) && std::isfinite(centre.y)) {
            low = {std::min(low.x, centre.x), std::min(low.y, centre.y)};
            high = {std::max(high.x, centre.x), std::max(high.y, centre.y)};
        }
    }
    const bool alongX = !(high.y - low.y > high.x - low.x);
    sorted_.clear();
    for (uint32_t item = 0; item < count; ++item) {
        const Bounds& reach = reaches_[item];
        // Left-out items still get an empty partner list, because `offsets_` covers all `count`
        // items.
        if (!hasNaN(reach) && roles_[item] != ContactRole::none) {
            sorted_.push_back(alongX ? Extent{reach.min.x, reach.max.x, item}
                                     : Extent{reach.min.y, reach.max.y, item});
        }
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Extent& a, const Extent& b) { return a.lower < b.lower; });

    found_.clear();
    for (size_t s = 0; s < sorted_.size(); ++s) {
        const Extent& extent = sorted_[s];
        // Extents are sorted by lower edge, so once one starts at or past this upper edge, none
        // after it can overlap. The strict `<` matches the strict overlap test.
        for (size_t t = s + 1; t < sorted_.size() && sorted_[t].lower < extent.upper; ++t) {
            const uint32_t other = sorted_[t].item;
            if (canMeet(roles_[extent.item], roles_[other]) &&
                overlapsStrictly(reaches_[extent.item], reaches_[other])) {
                // Each pair is found once because t > s. The smaller item goes in the high half.
                found_.push_back((uint64_t{std::min(extent.item, other)} << 32) |
                                 std::max(extent.item, other));
            }
        }
    }

    // Counts go into `offsets_[i + 1]` and a running sum follows. For example, pairs (0,2) and
    // (1,2) over 3 items give counts 0,1,1,2 and offsets 0,1,2,4.
    assignDoubling(offsets_, count + 1, uint32_t{0});
    for (const uint64_t pair : found_) {
        ++offsets_[(pair >> 32) + 1];
        ++offsets_[(pair & UINT32_MAX) + 1];
    }
    mostPartners_ = 0;
    for (size_t item = 0; item < count; ++item) {
        // Read before the running sum adds to this slot, so the value is still item's own count.
        mostPartners_ = std::max<size_t>(mostPartners_, offsets_[item + 1]);
        offsets_[item + 1] += offsets_[item];
    }
    partners_.resize(offsets_[count]);
    std::vector<uint32_t>& next = next_;
    // Write cursors start at each item's offset; the final offset is not needed.
    assignDoubling(next, offsets_.begin(), offsets_.end() - 1);
    for (const uint64_t pair : found_) {
        const auto a = static_cast<uint32_t>(pair >> 32);
        const auto b = static_cast<uint32_t>(pair & UINT32_MAX);
        partners_[next[a]++] = b;
        partners_[next[b]++] = a;
    }
}

bool CandidatePairs::validate() const {
    const size_t count = reaches_.size();
    if (roles_.size() != count || offsets_.size() != count + 1 || offsets_.back() != partners_.size()) {
        logError("candidate pairs: partner lists do not cover {} items", count);
        return false;
    }
    size_t listed = 0;
    for (uint32_t item = 0; item < count; ++item) {
        for (const uint32_t other : partners(item)) {
            const std::span<const uint32_t> back = partners(other);
            if (other == item || !overlapsStrictly(reaches_[item], reaches_[other]) ||
                !canMeet(roles_[item], roles_[other]) || std::count(back.begin(), back.end(), item) != 1) {
                logError("candidate pairs: items {} and {} are not a pair", item, other);
                return false;
            }
        }
        for (uint32_t other = item + 1; other < count; ++other) {
            listed +=
                canMeet(roles_[item], roles_[other]) && overlapsStrictly(reaches_[item], reaches_[other]);
        }
    }
    // `listed` counts each pair once, but `partners_` holds each pair twice.
    if (2 * listed != partners_.size()) {
        logError("candidate pairs: {} pairs overlap, {} are listed", listed, partners_.size() / 2);
        return false;
    }
    return true;
}

} // namespace zvz
