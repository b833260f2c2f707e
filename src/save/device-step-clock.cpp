#include "save/device-step-clock.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace zvz {
namespace {

struct Walked {
    double time = 0.0;
    uint64_t steps = 0;
    // The clock stands still, or runs backwards, short of `until`: it never
    // gets there.
    bool never = false;
};

// The clock run as the game runs it, one addition of `stepLength` a step,
// from `time`: for `limit` steps, or up to the first step whose time reaches
// `until` if that comes sooner.
//
// Between two powers of two every double is a multiple of one unit, so while
// a sum stays below the next power a step rounds `time + stepLength` to that
// grid: `time` is on it already, so the step adds `stepLength` rounded to a
// multiple of the unit, the same for every step. The only exception is a
// length exactly halfway between two multiples, where the tie goes to the
// even multiple and so depends on `time`; after one such step `time` is even
// and every later step adds the same again. Each stretch of equal additions
// is crossed in one multiplication, which is exact as it stays on the grid,
// and the steps across a power of two are taken one at a time: a few a power
// of two, whatever the count.
Walked walk(double time, double stepLength, uint64_t limit, double until) {
    uint64_t steps = 0;
    while (steps < limit && time < until) {
        const double after = time + stepLength;
        if (!(stepLength > 0.0) || after == time) {
            return {time, steps, true};
        }
        ++steps;
        const double twice = after + stepLength;
        int exponent = 0;
        if (time >= DBL_MIN) {
            std::frexp(time, &exponent);
        } else {
            // Zero and the subnormals share the grid of the lowest normal binade.
            exponent = DBL_MIN_EXP;
        }
        const double top = std::ldexp(1.0, exponent);
        if (!(time >= 0.0) || !(twice < top) || !(twice > after) || !(after < until) || steps >= limit) {
            time = after;
            continue;
        }
        const double unit = std::ldexp(1.0, exponent - DBL_MANT_DIG);
        const double increment = twice - after;
        const auto first = static_cast<uint64_t>(after / unit);
        const auto each = static_cast<uint64_t>(increment / unit);
        const uint64_t gridTop = uint64_t{1} << DBL_MANT_DIG;
        // A step from `after + i * increment` stays on the grid while the
        // next one, `increment` on, stays at least a unit below the power:
        // then the exact sum, at most half a unit more, is below it too.
        const uint64_t onGrid = (gridTop - 1 - first) / each;
        const auto at = [&](uint64_t count) { return after + static_cast<double>(count) * increment; };
        // The first step at or past `until`, estimated and then set right
        // against the exact times.
        const uint64_t most = std::min(onGrid, limit - steps);
        const double estimate = std::ceil((until - after) / increment);
        uint64_t take = estimate < static_cast<double>(most) ? static_cast<uint64_t>(estimate) : most;
        while (take > 0 && at(take - 1) >= until) {
            --take;
        }
        while (take < most && at(take) < until) {
            ++take;
        }
        time = at(take);
        steps += take;
    }
    return {time, steps, false};
}

} // namespace

uint64_t stepsUntil(DeviceStepClock clock, double until) {
    if (std::isnan(until)) {
        return stepCap;
    }
    if (!(until < std::numeric_limits<double>::infinity())) {
        return stepCap;
    }
    if ((until - clock.next) / clock.stepLength > static_cast<double>(exactStepLimit)) {
        const double steps = std::ceil((until - clock.next) / clock.stepLength);
        return steps >= static_cast<double>(stepCap) ? stepCap : static_cast<uint64_t>(steps);
    }
    const Walked walked = walk(clock.next, clock.stepLength, stepCap, until);
    return walked.never ? stepCap : std::min(walked.steps, stepCap);
}

double timeOfStep(DeviceStepClock clock, uint64_t steps) {
    if (steps > exactStepLimit) {
        return clock.next + static_cast<double>(steps) * clock.stepLength;
    }
    return walk(clock.next, clock.stepLength, steps, std::numeric_limits<double>::infinity()).time;
}

} // namespace zvz
