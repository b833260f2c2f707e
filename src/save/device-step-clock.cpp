#include "save/device-step-clock.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace zvz {
namespace {

using Reading = DeviceStepCounter::Reading;

struct Walked {
    Reading reading;
    // The clock stands still, or runs backwards, short of `until`: it never
    // gets there.
    bool never = false;
};

// The clock run as the game runs it, one addition of `stepLength` a step,
// from `from`: up to step `limit`, or up to the first step whose time
// reaches `until` if that comes sooner. `marks`, where given, gets the
// reading at the start of each stretch of equal additions.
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
Walked walk(Reading from, double stepLength, uint64_t limit, double until,
            std::vector<Reading>* marks = nullptr) {
    double time = from.time;
    uint64_t steps = from.steps;
    while (steps < limit && time < until) {
        const double after = time + stepLength;
        if (!(stepLength > 0.0) || after == time) {
            return {{time, steps}, true};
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
        if (marks != nullptr) {
            marks->push_back({after, steps});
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
    return {{time, steps}, false};
}

// Beyond the steps a save holds exactly, with room for a count that only
// just passes it.
constexpr uint64_t markedSteps = 2 * exactStepLimit;

} // namespace

DeviceStepCounter::DeviceStepCounter(DeviceStepClock clock) : clock_(clock) {
    marks_.push_back({clock.next, 0});
    const Walked end = walk({clock.next, 0}, clock.stepLength, markedSteps,
                            std::numeric_limits<double>::infinity(), &marks_);
    marks_.push_back(end.reading);
    standsStill_ = end.never;
}

uint64_t DeviceStepCounter::stepsUntil(double until) const {
    if (std::isnan(until)) {
        return stepCap;
    }
    if (!(until < std::numeric_limits<double>::infinity())) {
        return stepCap;
    }
    if ((until - clock_.next) / clock_.stepLength > static_cast<double>(exactStepLimit)) {
        const double steps = std::ceil((until - clock_.next) / clock_.stepLength);
        return steps >= static_cast<double>(stepCap) ? stepCap : static_cast<uint64_t>(steps);
    }
    // The last mark short of `until`; the clock's times never go down.
    const auto past = std::ranges::lower_bound(marks_, until, {}, &Reading::time);
    if (past == marks_.begin()) {
        return 0;
    }
    const Reading& from = *std::prev(past);
    if (past == marks_.end() && standsStill_) {
        return stepCap;
    }
    const Walked walked = walk(from, clock_.stepLength, stepCap, until);
    return walked.never ? stepCap : std::min(walked.reading.steps, stepCap);
}

double DeviceStepCounter::timeOfStep(uint64_t steps) const {
    if (steps > exactStepLimit) {
        return clock_.next + static_cast<double>(steps) * clock_.stepLength;
    }
    // The last mark at or before step `steps`.
    const auto past = std::ranges::upper_bound(marks_, steps, {}, &Reading::steps);
    const Reading& from = *std::prev(past);
    return walk(from, clock_.stepLength, steps, std::numeric_limits<double>::infinity()).reading.time;
}

uint64_t stepsUntil(DeviceStepClock clock, double until) {
    return DeviceStepCounter(clock).stepsUntil(until);
}

double timeOfStep(DeviceStepClock clock, uint64_t steps) {
    return DeviceStepCounter(clock).timeOfStep(steps);
}

} // namespace zvz
