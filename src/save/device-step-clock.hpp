// When a scene's devices run next and how far apart their steps are: what a
// save or a scene change collects from, and what a reload counts the steps
// of a running network from.
#pragma once

#include <cstdint>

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

} // namespace zvz
