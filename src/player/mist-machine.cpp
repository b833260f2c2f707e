#include "player/player-states.hpp"

namespace zvz::Mist {

// The mist form rests here until the player asks for it.
void readyState(const StateMachineContext&) {}

} // namespace zvz::Mist
