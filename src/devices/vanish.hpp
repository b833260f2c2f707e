// The end of a one-use device that stays in the world after it is used up:
// it loses its body and every group membership and is hidden.
#pragma once

#include "state-machine/state-machine-context.hpp"

namespace zvz {

// Takes the context's device out of every collision group, removes its body
// (when it still has one) and hides it. Run as a deferred action, after the
// state machines of the step, so no system of that step loses the body
// under it.
void vanishDevice(const StateMachineContext& context);

} // namespace zvz
