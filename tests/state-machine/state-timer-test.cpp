/*
 * Tests `StateMachine::setTimer` and `timerDone`. They keep a `StateTimer` whose start is the
 * context's time and whose until is the given end time, and report done once the context's time
 * reaches until. An entity without a timer counts as done. Setting the timer again replaces both
 * fields and notifies the storage's update listeners, and a stale handle panics with exit code 3.
 */
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

constexpr double forever = std::numeric_limits<double>::infinity();

TEST(StateTimer, IsDoneWhenTheClockReachesItsEnd) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    // With no `StateTimer` yet, `timerDone` reports true.
    EXPECT_TRUE(StateMachine::timerDone(world.at(entity, 5.0)));
    // Set at time 1 with end 2.5: 2.49 is not done and 2.5 is, so done means time >= until.
    StateMachine::setTimer(world.at(entity, 1.0), 2.5);
    struct Case {
        double time;
        bool done;
    };
    for (const Case c : {Case{1.0, false}, Case{2.49, false}, Case{2.5, true}, Case{9.0, true}}) {
        EXPECT_EQ(StateMachine::timerDone(world.at(entity, c.time)), c.done) << c.time;
    }
}

TEST(StateTimer, SettingItAgainReplacesStartAndEnd) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    StateMachine::setTimer(world.at(entity, 1.0), 2.0);
    StateMachine::setTimer(world.at(entity, 3.0), forever);
    const StateTimer timer = world.registry.get<StateTimer>(entity);
    EXPECT_EQ(timer.start, 3.0);
    EXPECT_EQ(timer.until, forever);
    // With until infinite, even time 1e300 is not done.
    EXPECT_FALSE(StateMachine::timerDone(world.at(entity, 1e300)));
}

int timerUpdates = 0;
void countTimerUpdate(Registry&, Entity) {
    ++timerUpdates;
}

TEST(StateTimer, SettingItOverARunningOneTellsTheUpdateListeners) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    world.registry.storageFor<StateTimer>().updateListeners.connect(Listener::of(countTimerUpdate));
    // The counter is global, so it is reset here before counting.
    timerUpdates = 0;
    // The first set adds the component, which is not an update, so the count stays 0. The second
    // replaces it and fires the listener once.
    StateMachine::setTimer(world.at(entity, 1.0), 2.0);
    EXPECT_EQ(timerUpdates, 0);
    StateMachine::setTimer(world.at(entity, 1.5), 4.0);
    EXPECT_EQ(timerUpdates, 1);
}

TEST(StateTimerDeathTest, AStaleHandleIsFatal) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    world.registry.destroy(entity);
    EXPECT_EXIT(StateMachine::setTimer(world.at(entity), 1.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    EXPECT_EXIT(StateMachine::timerDone(world.at(entity)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
