// When a scene's devices run next and how far apart their steps are: what a
// save or a scene change collects from, and what a reload counts the steps
// of a running network from.
#pragma once

#include <cstdint>
#include <vector>

namespace zvz {

struct DeviceStepClock {
    double next = 0.0;
    double stepLength = 0.01;
};

// The number of steps from `clock.next` until the first whose time reaches
// `until`, the clock run as the game runs it, one step added at a time; a
// time that never comes, or more steps than `stepCap`, gives `stepCap`.
uint64_t stepsUntil(DeviceStepClock clock, double until);
// The time of step `steps` counted from `clock.next`, the clock run the same
// way: the smallest time at which a timer set to it is done in that step.
double timeOfStep(DeviceStepClock clock, uint64_t steps);

// Beyond this, a timer is hours of game time away and its step need not be
// exact; the save file refuses larger counts.
inline constexpr uint64_t exactStepLimit = 10'000'000;
inline constexpr uint64_t stepCap = uint64_t{1} << 40;

// The same two conversions for many times of one clock: the clock's run is
// walked once, and each conversion starts from the nearest point of it.
class DeviceStepCounter {
  public:
    explicit DeviceStepCounter(DeviceStepClock clock);

    uint64_t stepsUntil(double until) const;
    double timeOfStep(uint64_t steps) const;

    struct Reading {
        double time = 0.0;
        uint64_t steps = 0;
    };

  private:
    DeviceStepClock clock_;
    // Readings of the clock in the order it reaches them, a few for each
    // power of two it passes: from each, the clock adds the same amount a
    // step up to the next.
    std::vector<Reading> marks_;
    // The clock stands still at the last mark for good.
    bool standsStill_ = false;
};

} // namespace zvz
