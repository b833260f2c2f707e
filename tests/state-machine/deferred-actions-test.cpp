/*
 * Tests the per-registry list of deferred actions. State functions push callbacks together with a
 * context, and `updateStateMachines` drains the list after every entity's machines have run, in
 * push order, passing each action the context it was pushed with. A drain discards actions pushed
 * while it runs, and a push made outside a pass waits for the next drain. Without a
 * `DeferredActions` registry context, both `push` and the pass panic with exit code 3.
 */
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/timed-functions.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::note;

// Names an entity in the journal by its index, with the time of the call.
std::string whoAndWhen(const StateMachineContext& context) {
    return fmt::format("e{} at {}", context.entity.index(), context.time);
}

void deferred(const StateMachineContext& context) {
    note(context, "deferred " + whoAndWhen(context));
}
void pushesTwo(const StateMachineContext& context) {
    note(context, "machine " + whoAndWhen(context));
    DeferredActions::push(context, deferred);
    // The second push carries time + 1, so the journal shows each action runs with the context
    // given at push rather than the pass time: "e0 at 2" and then "e0 at 3".
    DeferredActions::push({context.registry, context.time + 1, context.entity}, deferred);
}
void pushesAnother(const StateMachineContext& context) {
    note(context, "pushes another");
    DeferredActions::push(context, deferred);
}
void timed(const StateMachineContext& context) {
    note(context, "timed " + whoAndWhen(context));
}
void schedulesTimed(const StateMachineContext& context) {
    TimedFunctions::add(context, timed, 0.0);
}

class DeferredActionsTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;

    std::vector<DeferredAction>& actions() { return registry.context<DeferredActions>().actions; }
};

TEST_F(DeferredActionsTest, RunInPushOrderAfterEveryMachineWithThePushersContext) {
    for (int i = 0; i < 2; ++i) {
        setDefaultState(world.at(registry.create()), pushesTwo);
    }
    // Both machines run first ("machine e0", "machine e1"), and only then do the four pushes
    // drain, in the order they were made.
    updateStateMachines(registry, 2.0);
    EXPECT_EQ(world.takeJournal(),
              (std::vector<std::string>{"machine e0 at 2", "machine e1 at 2", "deferred e0 at 2",
                                        "deferred e0 at 3", "deferred e1 at 2", "deferred e1 at 3"}));
    EXPECT_TRUE(actions().empty());
    // The drain empties the list but keeps its storage, so after four pushes the capacity is still
    // at least 4.
    EXPECT_GE(actions().capacity(), 4u);
}

TEST_F(DeferredActionsTest, AnActionPushedWhileDrainingIsDiscarded) {
    DeferredActions::push(world.at(registry.create()), pushesAnother);
    // While this drain runs, `pushesAnother` pushes one more action; neither this run nor the next
    // one ever calls it.
    DeferredActions::run(registry);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"pushes another"}));
    EXPECT_TRUE(actions().empty());
    DeferredActions::run(registry);
    EXPECT_TRUE(world.journal().empty());
}

TEST_F(DeferredActionsTest, APushOutsideThePassWaitsForTheNextDrain) {
    // The action is pushed at time 1 before any pass, and the pass at time 5 runs it with its own
    // context, hence "at 1".
    DeferredActions::push(world.at(registry.create(), 1.0), deferred);
    EXPECT_EQ(actions().size(), 1u);
    updateStateMachines(registry, 5.0);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"deferred e0 at 1"}));
}

TEST_F(DeferredActionsTest, AnActionMayScheduleTimedFunctions) {
    DeferredActions::push(world.at(registry.create(), 1.0), schedulesTimed);
    updateStateMachines(registry, 1.0);
    // The timed function added during the drain is due at 1.0, but timed functions run before the
    // drain, so it waits for the pass at 1.01.
    EXPECT_TRUE(world.takeJournal().empty());
    updateStateMachines(registry, 1.01);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"timed e0 at 1.01"}));
}

TEST(DeferredActionsDeathTest, AnUnregisteredListIsFatal) {
    // A bare `Registry` with no `DeferredActions` context set.
    Registry registry;
    EXPECT_EXIT(DeferredActions::push({&registry, 0.0, registry.create()}, deferred),
                testing::ExitedWithCode(3), "panic: reached unreachable code");
    EXPECT_EXIT(updateStateMachines(registry, 0.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
