// The one deadline most states wait on: set when a state starts (often for
// the length of its animation) with `StateMachine::setTimer`, tested by its
// update with `StateMachine::timerDone`.
#pragma once

#include <string_view>

namespace zvz {

struct StateTimer {
    static constexpr std::string_view typeName = "state-machine.StateTimer";

    double start = 0.0; // the game clock when it was set
    double until = 0.0; // when it is done; +infinity waits without end
};

} // namespace zvz
