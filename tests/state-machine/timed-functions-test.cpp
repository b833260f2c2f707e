/*
 * Tests `TimedFunctions`. `add` stores an entry under a fresh UUID key, due at the context's time
 * plus the delay, and each pass runs due entries before the state machines and removes each one
 * after it runs. Entries added during the run wait for the next pass, and entities without a state
 * machine still have their entries run. For an entity carrying a `DeathComponent`, entries made by
 * `add` are dropped uncalled, while an entry whose last field is false still runs.
 */
#include "actor/death.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/timed-functions.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::note;

void first(const StateMachineContext& context) {
    note(context, "first");
}
void second(const StateMachineContext& context) {
    note(context, fmt::format("second at {}", context.time));
}
void machine(const StateMachineContext& context) {
    note(context, "machine");
}
void scheduleAnother(const StateMachineContext& context) {
    note(context, "schedules");
    TimedFunctions::add(context, first, 0.0);
}
void breakRock(const StateMachineContext& context) {
    note(context, "rock breaks");
    destroyEntity(*context.registry, context.entity);
}

class TimedFunctionsTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;
    Entity entity = registry.create();

    size_t entryCount() { return registry.get<TimedFunctions>(entity).entries.size(); }
    std::vector<std::string> pass(double time) {
        updateStateMachines(registry, time);
        return world.takeJournal();
    }
};

TEST_F(TimedFunctionsTest, RunBeforeTheMachinesWhenDueAndOnlyOnce) {
    setDefaultState(world.at(entity), machine);
    // Added at time 1 with delays 0.5 and 1, the entries are due at 1.5 and 2.0, so nothing is due
    // at 1.49.
    TimedFunctions::add(world.at(entity, 1.0), first, 0.5);
    TimedFunctions::add(world.at(entity, 1.0), second, 1.0);
    EXPECT_EQ(pass(1.49), (std::vector<std::string>{"machine"}));
    EXPECT_EQ(pass(1.5), (std::vector<std::string>{"first", "machine"}));
    EXPECT_EQ(entryCount(), 1u);
    // The entry due at 2.0 runs at 3.0, with the pass's time in its context.
    EXPECT_EQ(pass(3.0), (std::vector<std::string>{"second at 3", "machine"}));
    EXPECT_EQ(pass(4.0), (std::vector<std::string>{"machine"}));
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(TimedFunctionsTest, TwoDueInOneStepRunInMapOrder) {
    TimedFunctions::add(world.at(entity), second, 0.2);
    TimedFunctions::add(world.at(entity), first, 0.1);
    // Delays 0.2 and 0.1 from time 0 make both due at 1.0; they run in map order, so second comes
    // before first despite being due later.
    EXPECT_EQ(pass(1.0), (std::vector<std::string>{"second at 1", "first"}));
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(TimedFunctionsTest, RemovalMovesTheLastEntryIntoTheGap) {
    TimedFunctions::add(world.at(entity), first, 0.5);
    TimedFunctions::add(world.at(entity), second, 9.0);
    TimedFunctions::add(world.at(entity), first, 5.0);
    // At 1.0, only the entry due at 0.5 runs; its removal moves the last entry (due 5) into slot
    // 0, leaving 5 and then 9.
    pass(1.0);
    const auto& entries = registry.get<TimedFunctions>(entity).entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.nth(0)->second.due, 5.0);
    EXPECT_EQ(entries.nth(1)->second.due, 9.0);
}

TEST_F(TimedFunctionsTest, AFunctionScheduledDuringTheRunWaitsForTheNextPass) {
    TimedFunctions::add(world.at(entity), scheduleAnother, 0.0);
    // `scheduleAnother` adds a zero-delay entry during the run, and this pass does not call it.
    EXPECT_EQ(pass(0.0), (std::vector<std::string>{"schedules"}));
    EXPECT_EQ(entryCount(), 1u);
    EXPECT_EQ(pass(0.0), (std::vector<std::string>{"first"}));
}

TEST_F(TimedFunctionsTest, RunForAnEntityWithoutAStateMachine) {
    TimedFunctions::add(world.at(entity, 2.0), breakRock, 0.25);
    // Added at 2.0 with delay 0.25, the entry is due at 2.25. The entity has no `StateMachine`,
    // yet the entry still runs and destroys the entity.
    EXPECT_EQ(pass(2.24), (std::vector<std::string>{}));
    EXPECT_EQ(pass(2.25), (std::vector<std::string>{"rock breaks"}));
    EXPECT_FALSE(registry.valid(entity));
}

TEST_F(TimedFunctionsTest, ADyingEntityHasItsEntriesDroppedUncalled) {
    for (const bool withMachine : {false, true}) {
        const Entity dying = registry.create();
        if (withMachine) {
            setDefaultState(world.at(dying), machine);
        }
        TimedFunctions::add(world.at(dying), first, 0.0);
        TimedFunctions::add(world.at(dying), second, 10.0);
        // With a `DeathComponent`, both entries, including the one not yet due, are dropped
        // uncalled, whether or not the entity has a machine.
        registry.add(dying, DeathComponent{});
        const std::vector<std::string> expected =
            withMachine ? std::vector<std::string>{"machine"} : std::vector<std::string>{};
        EXPECT_EQ(pass(1.0), expected) << withMachine;
        EXPECT_TRUE(registry.get<TimedFunctions>(dying).entries.empty()) << withMachine;
    }
}

TEST_F(TimedFunctionsTest, EntriesNotCancelledOnDeathStillRunForTheDying) {
    TimedFunctions::add(world.at(entity), first, 0.0);
    // This inserts an entry directly rather than through `add`, with its last field false.
    registry.get<TimedFunctions>(entity).entries.insert({Uuid{}, TimedFunctionEntry{0.0, second, false}});
    registry.add(entity, DeathComponent{});
    // Only the directly inserted entry runs; the one from `add` is dropped, and afterwards no
    // entries remain.
    EXPECT_EQ(pass(1.0), (std::vector<std::string>{"second at 1"}));
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(TimedFunctionsTest, KeysAreFreshVersion4Uuids) {
    const Uuid a = TimedFunctions::add(world.at(entity), first, 1.0);
    const Uuid b = TimedFunctions::add(world.at(entity), first, 1.0);
    EXPECT_NE(a, b);
    // In the standard textual UUID layout, character 14 is the version digit, so '4' marks a
    // version 4 UUID.
    EXPECT_EQ(a.toString()[14], '4');
    EXPECT_TRUE(registry.get<TimedFunctions>(entity).entries.contains(b));
}

TEST(TimedFunctionsDeathTest, AddingForAStaleHandleIsFatal) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    world.registry.destroy(entity);
    EXPECT_EXIT(TimedFunctions::add(world.at(entity), first, 1.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
