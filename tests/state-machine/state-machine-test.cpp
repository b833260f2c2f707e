/*
 * Tests the per-entity `StateMachine` operations. `setDefaultState` and `setState` create or
 * replace a named machine while keeping first-set order. `transition` calls the old exit, then the
 * new enter, then stores the target update and exit into the machine as found afterwards, leaving
 * `enabled` untouched. `get` returns the named record or null, and the iterators yield machines in
 * order. A missing component, a stale handle, or a transition of a missing machine panics with
 * exit code 3.
 */
#include "state-machine/state-machine.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::note;

void idle(const StateMachineContext& context) {
    note(context, "idle");
}
void walk(const StateMachineContext& context) {
    note(context, "walk");
}
void exitIdle(const StateMachineContext& context) {
    note(context, "exit idle");
}
void exitWalk(const StateMachineContext& context) {
    note(context, "exit walk");
}

// What the machine holds while the enter function runs.
void enterWalk(const StateMachineContext& context) {
    // The enter function reads the record mid-transition: update still holds the old state, and
    // exit is already empty.
    const StateMachineInternal* machine = StateMachine::get(context, "default");
    note(context, fmt::format("enter walk: update {}, exit {}", machine->update == idle ? "idle" : "other",
                              machine->exit ? "set" : "empty"));
}

class StateMachineTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;
    Entity entity = registry.create();
    StateMachineContext context = world.at(entity, 1.5);

    StateMachine& stateMachine() { return registry.get<StateMachine>(entity); }
    // The views point into the component's machine keys and stay valid only while the machines are
    // not changed.
    std::vector<std::string_view> names() {
        std::vector<std::string_view> result;
        for (const auto& [name, machine] : stateMachine().machines) {
            result.push_back(name);
        }
        return result;
    }
};

TEST_F(StateMachineTest, MachinesKeepTheOrderTheyWereFirstSetIn) {
    setDefaultState(context, idle);
    setState(context, "mist", idle);
    setState(context, "charge", idle);
    // Setting mist again replaces its update in place and leaves its position unchanged.
    setState(context, "mist", walk);
    EXPECT_EQ(names(), (std::vector<std::string_view>{"default", "mist", "charge"}));
    EXPECT_EQ(StateMachine::get(context, "mist")->update, walk);
}

TEST_F(StateMachineTest, SettingTheDefaultStateTwiceKeepsOneMachineAndCallsNoExit) {
    setDefaultState(context, idle);
    // Giving default an exit and disabling it lets the checks below show that `setDefaultState`
    // resets both fields and calls no exit.
    StateMachine::transition(context, "default", {nullptr, idle, exitIdle});
    StateMachine::get(context, "default")->enabled = false;
    setDefaultState(context, walk);
    EXPECT_EQ(names(), (std::vector<std::string_view>{"default"}));
    const StateMachineInternal& machine = *StateMachine::get(context, "default");
    EXPECT_EQ(machine.update, walk);
    EXPECT_EQ(machine.exit, nullptr);
    EXPECT_TRUE(machine.enabled);
    EXPECT_TRUE(world.journal().empty());
}

TEST_F(StateMachineTest, TransitionCallsTheOldExitThenTheEnterThenStoresTheTarget) {
    setDefaultState(context, idle);
    StateMachine::transition(context, "default", {nullptr, idle, exitIdle});
    StateMachine::get(context, "default")->enabled = false;
    // Unlike `setDefaultState`, a transition leaves `enabled` false.
    StateMachine::transition(context, "default", {enterWalk, walk, exitWalk});
    EXPECT_EQ(world.journal(),
              (std::vector<std::string>{"exit idle", "enter walk: update idle, exit empty"}));
    const StateMachineInternal& machine = *StateMachine::get(context, "default");
    EXPECT_EQ(machine.update, walk);
    EXPECT_EQ(machine.exit, exitWalk);
    EXPECT_FALSE(machine.enabled);
}

TEST_F(StateMachineTest, TransitionsWithAndWithoutExitFunctions) {
    struct Case {
        StateFunction fromExit;
        StateFunction toExit;
        std::vector<std::string> journal;
    };
    // The old exit runs only when one is set, the enter always sees an empty exit, and the stored
    // exit is always the target's.
    const Case cases[] = {
        {nullptr, nullptr, {"enter walk: update idle, exit empty"}},
        {nullptr, exitWalk, {"enter walk: update idle, exit empty"}},
        {exitIdle, nullptr, {"exit idle", "enter walk: update idle, exit empty"}},
        {exitIdle, exitWalk, {"exit idle", "enter walk: update idle, exit empty"}},
    };
    for (const Case& c : cases) {
        // Each case starts from `setDefaultState`, which clears the previous case's exit without
        // calling it.
        setDefaultState(context, idle);
        StateMachine::transition(context, "default", {nullptr, idle, c.fromExit});
        world.takeJournal();
        StateMachine::transition(context, "default", {enterWalk, walk, c.toExit});
        EXPECT_EQ(world.takeJournal(), c.journal);
        EXPECT_EQ(StateMachine::get(context, "default")->exit, c.toExit);
    }
}

TEST_F(StateMachineTest, TransitionWithoutAStateMachineDoesNothing) {
    // With no `StateMachine` component, `transition` returns without calling enter or exit and
    // does not add the component.
    StateMachine::transition(context, "default", {enterWalk, walk, exitWalk});
    EXPECT_TRUE(world.journal().empty());
    EXPECT_FALSE(registry.has<StateMachine>(entity));
}

// An exit function may give the entity more machines and other entities
// their first, which moves the storage's values: the transition stores into
// the machine as it is afterwards.
void exitAddingMachines(const StateMachineContext& context) {
    for (const std::string_view name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        setState(context, name, idle);
        // Each of the 8 rounds adds a machine to this entity and a first machine to a new entity,
        // so values in both storages move.
        setDefaultState({context.registry, context.time, context.registry->create()}, idle);
    }
}

TEST_F(StateMachineTest, TransitionStoresIntoTheMachineAsItIsAfterTheExit) {
    setDefaultState(context, idle);
    StateMachine::transition(context, "default", {nullptr, idle, exitAddingMachines});
    StateMachine::transition(context, "default", {nullptr, walk, nullptr});
    EXPECT_EQ(StateMachine::get(context, "default")->update, walk);
    // Nine machines: default plus the eight added by the exit.
    EXPECT_EQ(stateMachine().machines.size(), 9u);
}

// The same for an enter function: the machines it adds may move the one
// being entered, and the target still lands in it.
TEST_F(StateMachineTest, TransitionStoresIntoTheMachineAsItIsAfterTheEnter) {
    setDefaultState(context, idle);
    // Here the enter function adds the machines; they land after default, and the target is still
    // stored into default.
    StateMachine::transition(context, "default", {exitAddingMachines, walk, exitWalk});
    const StateMachineInternal& machine = *StateMachine::get(context, "default");
    EXPECT_EQ(machine.update, walk);
    EXPECT_EQ(machine.exit, exitWalk);
    EXPECT_EQ(names(), (std::vector<std::string_view>{"default", "a", "b", "c", "d", "e", "f", "g", "h"}));
}

TEST_F(StateMachineTest, GetFindsTheRecordTransitionsChange) {
    EXPECT_EQ(StateMachine::get(context, "default"), nullptr);
    setDefaultState(context, idle);
    EXPECT_EQ(StateMachine::get(context, "mist"), nullptr);
    StateMachineInternal* machine = StateMachine::get(context, "default");
    StateMachine::transition(context, "default", {nullptr, walk, nullptr});
    // Because `transition` changes the record in place, the pointer taken before it still finds
    // the new update when no machines are added in between.
    EXPECT_EQ(StateMachine::get(context, "default"), machine);
    EXPECT_EQ(machine->update, walk);
}

TEST_F(StateMachineTest, TheAllIteratorYieldsEveryMachineInOrderThenNone) {
    setDefaultState(context, idle);
    setState(context, "mist", walk);
    setState(context, "charge", idle);
    StateMachineInternalIterator machines = StateMachineInternalIterator::all(stateMachine());
    for (const std::string_view name : {"default", "mist", "charge"}) {
        EXPECT_EQ(machines.next(), StateMachine::get(context, name)) << name;
    }
    // Once the iterator is exhausted, every further `next` returns null.
    EXPECT_EQ(machines.next(), nullptr);
    EXPECT_EQ(machines.next(), nullptr);
}

TEST_F(StateMachineTest, TheNamedIteratorYieldsAtMostOneMachine) {
    setDefaultState(context, idle);
    setState(context, "mist", walk);
    StateMachineInternalIterator mist = StateMachineInternalIterator::named(stateMachine(), "mist");
    EXPECT_EQ(mist.next(), StateMachine::get(context, "mist"));
    EXPECT_EQ(mist.next(), nullptr);
    StateMachineInternalIterator charge = StateMachineInternalIterator::named(stateMachine(), "charge");
    // For an absent name, the named iterator yields null from the first call on.
    EXPECT_EQ(charge.next(), nullptr);
    EXPECT_EQ(charge.next(), nullptr);
}

TEST_F(StateMachineTest, NoopStateDoesNothing) {
    setDefaultState(context, noopState);
    noopState(context);
    EXPECT_TRUE(world.journal().empty());
}

TEST(StateMachineDeathTest, TransitionOfAMissingMachineIsFatal) {
    test::BehaviourWorld world;
    const StateMachineContext context = world.at(world.registry.create());
    setState(context, "mist", idle);
    // The entity has a `StateMachine` but no default machine; unlike the no-component case, this
    // panics and names the key.
    EXPECT_EXIT(StateMachine::transition(context, "default", {nullptr, walk, nullptr}),
                testing::ExitedWithCode(3), "panic: state machine internal not found for key: default");
}

TEST(StateMachineDeathTest, StaleHandlesAndMissingComponentsAreFatal) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    const StateMachineContext context = world.at(entity);
    // `get` on a component the entity lacks panics.
    EXPECT_EXIT(context.get<StateMachine>(), testing::ExitedWithCode(3), "panic: reached unreachable code");
    world.registry.destroy(entity);
    // After `destroy`, the context holds a stale handle, and both setters panic.
    EXPECT_EXIT(setDefaultState(context, idle), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    EXPECT_EXIT(setState(context, "mist", idle), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
