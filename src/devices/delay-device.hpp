// The delay device repeats every signal it receives to all its targets after
// a fixed delay. Received signals wait in a first-in, first-out queue; at most
// one is queued and one repeated per step, so a burst comes out in the same
// order and with the same spacing. A press comes out as on, and the off the
// device then sends itself is queued like any input, so a press becomes an on
// pulse of the delay plus one step. Not saved: a scene entered again starts
// with an empty queue, as though what was queued had come out.
#pragma once

#include "actor/device-signal.hpp"
#include "assets/property-record.hpp"
#include "state-machine/state-machine-context.hpp"

#include <deque>
#include <string_view>
#include <vector>

namespace zvz {

struct DelayedSignal {
    double due = 0.0; // game-clock time at which it is repeated
    Signal signal;
};

struct DelayDevice {
    static constexpr std::string_view typeName = "devices.delay-device.DelayDevice";

    std::vector<EntityReference> activates; // in scene-file order
    float delay = 0.0f;                     // seconds between receiving and repeating
    std::deque<DelayedSignal> queue;        // oldest first
    bool isOn = false;                      // what it last repeated, as it shows

    // The first step: show "off", send nothing.
    static void init(const StateMachineContext& context);
    // Every step: queue the signal that arrived for this step (read, never
    // consumed), then repeat the oldest queued one when it is due.
    static void update(const StateMachineContext& context);
    // The level carried over a reload, instead of the first step: the queue
    // is empty, the look repeats the level, and nothing is sent.
    static void settle(const StateMachineContext& context, bool on);
    // The settled device's first step: no edge is read, then `update`.
    static void firstStepSettled(const StateMachineContext& context);
    static void switchOn(const StateMachineContext& context);
    static void enqueue(const StateMachineContext& context, const Signal& signal);
};

} // namespace zvz
