// The two loops every stepped test world wants over its own `step()`: a
// number of steps, and steps until something holds.
#pragma once

namespace zvz::test {

template <class World> struct StepLoops {
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            self().step();
        }
    }
    // Steps until `done` holds or `limit` steps have run; the steps run.
    template <class Done> int stepUntil(Done done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return i;
            }
            self().step();
        }
        return limit;
    }

  private:
    World& self() { return static_cast<World&>(*this); }
};

} // namespace zvz::test
