/*
 * Tests the order in which `updateStateMachines` runs machines: entity by entity in creation
 * order, and within an entity each machine in the order it was first set. A state that transitions
 * its own machine shows the new state only on the next pass. A later machine of the same entity
 * that was retargeted earlier in the turn runs its new state at once. Machines added during an
 * entity's turn run in that turn, entities created during a pass wait for the next pass, and
 * destroyed entities run no further. An exit function may run a whole nested pass, including the
 * deferred drain.
 */
#include "actor/death.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::note;

// Names an entity in the journal by its index.
std::string who(const StateMachineContext& context) {
    return fmt::format("e{}", context.entity.index());
}

void plain(const StateMachineContext& context) {
    note(context, who(context));
}
void mist(const StateMachineContext& context) {
    note(context, who(context) + " mist");
}
void chargeA(const StateMachineContext& context) {
    note(context, who(context) + " charge A");
}
void chargeB(const StateMachineContext& context) {
    note(context, who(context) + " charge B");
}
void whoWalks(const StateMachineContext& context) {
    note(context, who(context) + " walk");
}

void stepIntoWalk(const StateMachineContext& context) {
    note(context, who(context) + " step into walk");
    // This replaces the default machine's update, but the pass has already run it this turn, so
    // "walk" shows up only on the next pass.
    StateMachine::transition(context, "default", {nullptr, whoWalks, nullptr});
}

void switchCharge(const StateMachineContext& context) {
    note(context, who(context) + " switch charge");
    StateMachine::transition(context, "charge", {nullptr, chargeB, nullptr});
}

class StateMachinePassTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;

    Entity behaving(StateFunction update) {
        const Entity entity = registry.create();
        setDefaultState(world.at(entity), update);
        return entity;
    }
    std::vector<std::string> pass(double time = 0.0) {
        updateStateMachines(registry, time);
        return world.takeJournal();
    }
};

TEST_F(StateMachinePassTest, RunsEveryMachineOfEveryEntityInOrder) {
    const Entity player = behaving(plain);
    setState(world.at(player), "mist", mist);
    setState(world.at(player), "charge", chargeA);
    behaving(plain);
    // The mist machine is disabled, yet the expected journal still includes "e0 mist": the pass
    // runs it anyway.
    StateMachine::get(world.at(player), "mist")->enabled = false;
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0", "e0 mist", "e0 charge A", "e1"}));
}

TEST_F(StateMachinePassTest, AStateThatTransitionsItsOwnMachineRunsTheNewStateNextStep) {
    behaving(stepIntoWalk);
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 step into walk"}));
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 walk"}));
}

TEST_F(StateMachinePassTest, ALaterMachineTransitionedEarlierInTheTurnRunsItsNewStateAtOnce) {
    const Entity player = behaving(switchCharge);
    setState(world.at(player), "mist", mist);
    setState(world.at(player), "charge", chargeA);
    // `switchCharge` retargets charge before charge's turn comes, so charge runs `chargeB` in this
    // same pass.
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 switch charge", "e0 mist", "e0 charge B"}));
}

void giveMist(const StateMachineContext& context) {
    note(context, who(context) + " gives mist");
    setDefaultState(context, plain);
    setState(context, "mist", mist);
}

TEST_F(StateMachinePassTest, AMachineAddedDuringTheEntitysTurnRunsInThatTurn) {
    behaving(giveMist);
    // The mist machine added in default's turn runs right after it; default's new state, `plain`,
    // has to wait for the next pass.
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 gives mist", "e0 mist"}));
}

void spawnNewborn(const StateMachineContext& context) {
    note(context, who(context) + " spawns");
    setDefaultState({context.registry, context.time, context.registry->create()}, plain);
    // Setting e0 to `noopState` keeps it silent, so the second pass shows only the newborn e1,
    // which the first pass skipped.
    StateMachine::transition(context, "default", {nullptr, noopState, nullptr});
}

TEST_F(StateMachinePassTest, AnEntityCreatedDuringThePassRunsFromTheNextStep) {
    behaving(spawnNewborn);
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 spawns"}));
    EXPECT_EQ(pass(), (std::vector<std::string>{"e1"}));
}

void destroyNext(const StateMachineContext& context) {
    note(context, who(context) + " destroys e1");
    destroyEntity(*context.registry, Entity::make(1, 0));
}

void destroySelf(const StateMachineContext& context) {
    note(context, who(context) + " destroys itself");
    destroyEntity(*context.registry, context.entity);
}

TEST_F(StateMachinePassTest, EntitiesDestroyedDuringThePassRunNoFurther) {
    behaving(destroyNext);
    behaving(plain);
    const Entity self = behaving(destroySelf);
    setState(world.at(self), "mist", mist);
    behaving(plain);
    // e1 is destroyed before its turn and never runs. e2 destroys itself in its default machine,
    // so its mist machine never runs either. e3 still runs, and the registry passes `validate`
    // afterwards.
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0 destroys e1", "e2 destroys itself", "e3"}));
    EXPECT_TRUE(registry.validate());
}

// The player's release of a steered device, reached from an exit function:
// a complete pass inside the running one.
void exitRunningAPass(const StateMachineContext& context) {
    note(context, who(context) + " exit: nested pass");
    // This runs the full pass, timed functions, machines and drain included, while the outer pass
    // is still inside e1's transition.
    updateStateMachines(*context.registry, context.time);
    note(context, "nested pass over");
}

void leave(const StateMachineContext& context) {
    note(context, who(context) + " leaves");
    StateMachine::transition(context, "default", {nullptr, whoWalks, nullptr});
}

void deferredNote(const StateMachineContext& context) {
    note(context, who(context) + " deferred");
}

void pushDeferred(const StateMachineContext& context) {
    note(context, who(context));
    DeferredActions::push(context, deferredNote);
}

TEST_F(StateMachinePassTest, AnExitFunctionMayRunANestedPassWhichNeverCallsItAgain) {
    behaving(pushDeferred);
    const Entity leaving = behaving(leave);
    // e1's leave state gets `exitRunningAPass` as its exit. When leave transitions to walk, that
    // exit starts the nested pass.
    StateMachine::transition(world.at(leaving), "default", {nullptr, leave, exitRunningAPass});
    behaving(plain);
    // While the exit runs, e1 still holds leave, so the nested pass runs "e1 leaves" again without
    // re-entering the exit. Its drain runs both e0 pushes, the outer one and the nested one.
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0", "e1 leaves", "e1 exit: nested pass",
                                                // The nested pass: every entity again, the same exit not at
                                                // all, and the drain of what was pushed so far.
                                                "e0", "e1 leaves", "e2", "e0 deferred", "e0 deferred",
                                                // The outer pass goes on; its drain finds nothing left.
                                                "nested pass over", "e2"}));
    const StateMachineInternal& machine = *StateMachine::get(world.at(leaving), "default");
    EXPECT_EQ(machine.update, whoWalks);
    EXPECT_EQ(machine.exit, nullptr);
    // After the outer pass, e1 holds walk with no exit, and each later pass drains one deferred
    // note.
    EXPECT_EQ(pass(), (std::vector<std::string>{"e0", "e1 walk", "e2", "e0 deferred"}));
}

} // namespace
} // namespace zvz
