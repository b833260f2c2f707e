/*
 * Tests `runDelayedCalls`, which calls each `DelayedCall` whose due time has come with its
 * registry, entity and argument, and removes the component from each entity it called. It walks
 * the storage from its last entity to its first, and calls that are not yet due stay untouched. A
 * callback that destroys its own entity, or one the walk has not reached yet, panics with exit
 * code 3.
 */
#include "state-machine/delayed-call.hpp"
#include "support/behaviour-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

void record(Registry& registry, Entity entity, void* argument) {
    registry.context<test::Journal>().lines.push_back(
        fmt::format("e{} {}", entity.index(), *static_cast<const std::string*>(argument)));
}

TEST(DelayedCall, RunsDueCallsFromTheLastEntityToTheFirstThenRemovesThem) {
    test::BehaviourWorld world;
    Registry& registry = world.registry;
    std::string argument = "released";
    // At time 1, dues 1, 2, 0.5 and 1 make e0, e2 and e3 due (due <= time); they are visited from
    // e3 down, and only e1 keeps its call.
    const double dues[] = {1.0, 2.0, 0.5, 1.0};
    std::vector<Entity> entities;
    for (const double due : dues) {
        entities.push_back(registry.createWithComponent(DelayedCall{record, due, &argument}));
    }
    runDelayedCalls(registry, 1.0);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"e3 released", "e2 released", "e0 released"}));
    EXPECT_FALSE(registry.has<DelayedCall>(entities[0]));
    EXPECT_EQ(registry.get<DelayedCall>(entities[1]).due, 2.0);
    EXPECT_EQ(registry.storageFor<DelayedCall>().set().size(), 1u);

    // At 1.5, e1 (due 2) still waits; at 2.0 it runs and the storage ends up empty.
    runDelayedCalls(registry, 1.5);
    EXPECT_TRUE(world.journal().empty());
    runDelayedCalls(registry, 2.0);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"e1 released"}));
    EXPECT_EQ(registry.storageFor<DelayedCall>().set().size(), 0u);
}

void destroyOwnEntity(Registry& registry, Entity entity, void*) {
    registry.destroy(entity);
}

void destroyFirstEntity(Registry& registry, Entity, void*) {
    registry.destroy(Entity::make(0, 0));
}

TEST(DelayedCallDeathTest, ACallThatWentBeforeItsTurnOrItsRemovalIsFatal) {
    // Each callback sits on the last entity, which the walk visits first. One destroys its own
    // entity before its call is removed; the other destroys the first entity before that entity's
    // turn.
    for (const DelayedCall::Function function : {destroyOwnEntity, destroyFirstEntity}) {
        test::BehaviourWorld world;
        std::string argument = "waits";
        world.registry.createWithComponent(DelayedCall{record, 0.0, &argument});
        world.registry.createWithComponent(DelayedCall{function, 0.0, nullptr});
        EXPECT_EXIT(runDelayedCalls(world.registry, 0.0), testing::ExitedWithCode(3),
                    "panic: reached unreachable code");
    }
}

} // namespace
} // namespace zvz
