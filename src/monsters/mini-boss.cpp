#include "monsters/mini-boss.hpp"

namespace zvz {

void MiniBoss::initialState(const StateMachineContext& context) {
    static_cast<void>(context);
}

} // namespace zvz
