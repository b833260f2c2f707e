// What keeps a device of a network that never runs quiet going: the part
// of its state a save records so that the network runs on after a reload.
#pragma once

#include "actor/device-signal.hpp"
#include "devices/device-states.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace zvz {

// What keeps a device of a network that never runs quiet going, so that it
// runs on after a reload as it ran in play. Times are counted in the
// devices' steps from the next one (0: the next step), which keeps the
// network's phase to the step whatever the game clock reads.
struct RunningDevice {
    // A signal written to the device that it reads as an edge at `step`.
    struct Edge {
        SignalKind kind = SignalKind::off;
        uint64_t step = 0;
        friend bool operator==(const Edge&, const Edge&) = default;
    };
    // A delay device's queued signal, repeated at `step`.
    struct Queued {
        uint64_t step = 0;
        SignalKind kind = SignalKind::off;
        friend bool operator==(const Queued&, const Queued&) = default;
    };

    std::optional<Edge> edge;
    // The step at which a running timer is done: a timed toggle's window, a
    // button held down, a wall's blast.
    std::optional<uint64_t> timerStep;
    std::vector<Queued> queue; // oldest first
    // Where a block at rest stands, where its state says the other way: the
    // state is rewritten from the level the block enters a state under, and
    // a level that changed in the last step of its movement leaves the two
    // apart until it moves again.
    std::optional<ExtendingBlockZState> standing;

    friend bool operator==(const RunningDevice&, const RunningDevice&) = default;
};

} // namespace zvz
