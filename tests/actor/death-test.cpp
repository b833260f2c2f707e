/*
 * Exercises how an actor dies: the order in which destroyEntity tears an entity down, when
 * isDeadOrDying answers yes, what the hook set up by connectDeathHook does when a DeathComponent
 * is added, and how removeDeadEntities destroys entities whose time is due. Each test builds on
 * DyingTest, which owns a BehaviourWorld. Its registry is the one under test, and its journal
 * collects lines written by the fake physics and asset hooks and by the callbacks in this file.
 * The death hook reads gameClock at the moment it fires, not at the moment it is connected.
 */
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "state-machine/state-machine.hpp"
#include "support/behaviour-world.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::FakeBody;
using test::FakeNoGravity;
using test::note;

// Called from a storage's destruction listener. Its journal line records whether the entity handle
// still validates at that moment, which shows whether the component went before or after the
// handle was released.
void noteRemoval(Registry& registry, Entity entity, std::string_view what) {
    registry.context<test::Journal>().lines.push_back(
        fmt::format("{} removed, handle {}", what, registry.valid(entity) ? "valid" : "stale"));
}

// The first test's expected journal has no "exit called" line, so destroying an entity frees its
// state machine without running the current state's exit callback.
void exitNotingItself(const StateMachineContext& context) {
    note(context, "exit called");
}

class DyingTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;
    // Passed to connectDeathHook, which keeps reading it. A test may therefore change the clock
    // after connecting, and the animation is still stamped with the new value.
    double gameClock = 0.0;

    // When no hooks are set, destroyEntity treats the body as an ordinary component and journals
    // nothing.
    void withPhysics() { registry.setContext(test::fakeBodyHooks()); }
    void withAssets() { registry.setContext(test::journalAssetHooks()); }
    Entity withBody(Entity entity) {
        // Both vectors are non-zero, so a freeze that zeroes the velocity shows in the test's
        // check.
        registry.add(entity, FakeBody{{1, 1}, {3, -4}});
        return entity;
    }
};

// The expected order is: state machines are freed while the handle is still valid, then the body
// goes through the physics hook, then the handle is released, and only then are the other
// components removed, which by then see a stale handle.
TEST_F(DyingTest, DestroyEntityFreesMachinesThenTheBodyThenReleasesTheHandleThenEveryComponent) {
    withPhysics();
    registry.storageFor<StateMachine>().destructionListeners.connect(
        Listener::of([](Registry& r, Entity e) { noteRemoval(r, e, "state machine"); }));
    registry.storageFor<test::Label>().destructionListeners.connect(
        Listener::of([](Registry& r, Entity e) { noteRemoval(r, e, "label"); }));
    const Entity entity = withBody(registry.create());
    registry.add(entity, test::Label{"doomed"});
    setDefaultState(world.at(entity), noopState);
    // Puts the machine into a state that has an exit callback, so a run of that callback during
    // destruction would show up in the journal.
    StateMachine::transition(world.at(entity), "default", {nullptr, noopState, exitNotingItself});

    destroyEntity(registry, entity);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"state machine removed, handle valid",
                                                             "body removed", "label removed, handle stale"}));
    EXPECT_FALSE(registry.valid(entity));
    EXPECT_EQ(registry.storageFor<FakeBody>().set().size(), 0u);
    EXPECT_EQ(registry.storageFor<test::Label>().set().size(), 0u);
    EXPECT_TRUE(registry.validate());

    // The freed slot is reused with its version one higher. The old handle therefore stays invalid
    // even though its index comes back.
    const Entity reused = registry.create();
    EXPECT_EQ(reused.index(), entity.index());
    EXPECT_EQ(reused.version(), entity.version() + 1);
}

TEST_F(DyingTest, DestroyEntityWithoutAPhysicsWorldRemovesTheBodyLikeAnyComponent) {
    const Entity entity = withBody(registry.create());
    destroyEntity(registry, entity);
    EXPECT_TRUE(world.journal().empty());
    EXPECT_EQ(registry.storageFor<FakeBody>().set().size(), 0u);
}

// An entity counts as dead or dying if it has a DeathComponent, or if its pending damage is at
// least its health. With health 3, pending 3 or 9 counts and pending 2 does not, and health 0 with
// pending 0 also counts.
TEST_F(DyingTest, IsDeadOrDying) {
    struct Case {
        const char* name;
        bool dying;
        std::optional<HealthComponent> health;
        bool expected;
    };
    const Case cases[] = {
        {"neither component", false, std::nullopt, false},
        {"death component", true, std::nullopt, true},
        {"health 3, pending 3", false, HealthComponent{.health = 3, .pendingDamage = 3}, true},
        {"health 3, pending 2", false, HealthComponent{.health = 3, .pendingDamage = 2}, false},
        {"health 3, pending 9", false, HealthComponent{.health = 3, .pendingDamage = 9}, true},
        {"health 0, pending 0", false, HealthComponent{.health = 0, .pendingDamage = 0}, true},
        {"healthy but dying", true, HealthComponent{.health = 3, .pendingDamage = 0}, true},
    };
    for (const Case& c : cases) {
        const Entity entity = registry.create();
        if (c.dying) {
            registry.add(entity, DeathComponent{});
        }
        if (c.health) {
            registry.add(entity, *c.health);
        }
        EXPECT_EQ(isDeadOrDying(world.at(entity)), c.expected) << c.name;
    }
    // A handle whose entity has been destroyed also counts as dead.
    const Entity gone = registry.create();
    registry.destroy(gone);
    EXPECT_TRUE(isDeadOrDying(world.at(gone)));
}

// Each case adds a DeathComponent to a fresh body. The animation is played at the clock's current
// value, and the last flag of the settings decides whether the body gets no-gravity and a zeroed
// velocity. An entity with no settings at all plays nothing but is still frozen.
TEST_F(DyingTest, TheHookPlaysTheDeathAnimationAndSoundAndFreezesTheBody) {
    withPhysics();
    withAssets();
    connectDeathHook(registry, gameClock);
    struct Case {
        const char* name;
        std::optional<DeathSettingsComponent> settings;
        std::vector<std::string> played;
        bool frozen;
    };
    const Case cases[] = {
        {"player",
         DeathSettingsComponent{"Death", "player-death.wav", true, true},
         {"animation Death play=true loop=false at 4.25", "sound player-death.wav"},
         true},
        {"device", DeathSettingsComponent{std::nullopt, std::nullopt, false, true}, {}, true},
        {"not frozen",
         DeathSettingsComponent{"Death", std::nullopt, true, false},
         {"animation Death play=true loop=false at 4.25"},
         false},
        {"no settings", std::nullopt, {}, true},
    };
    // Set after connecting the hook, yet every played animation reads 4.25, which proves the hook
    // reads the clock when it fires.
    gameClock = 4.25;
    for (const Case& c : cases) {
        const Entity entity = withBody(registry.create());
        if (c.settings) {
            registry.add(entity, *c.settings);
        }
        registry.add(entity, DeathComponent{});
        EXPECT_EQ(world.takeJournal(), c.played) << c.name;
        EXPECT_EQ(registry.has<FakeNoGravity>(entity), c.frozen) << c.name;
        const Vector2 velocity = registry.get<FakeBody>(entity).velocity;
        EXPECT_EQ(velocity.x == 0 && velocity.y == 0, c.frozen) << c.name;
    }
}

// The hook runs on add only. It puts NoGravity even when that component is already present, which
// counts as one put, but a later put or remove of the DeathComponent does not run it again.
TEST_F(DyingTest, TheHookRunsOnlyWhenTheComponentIsAdded) {
    withPhysics();
    connectDeathHook(registry, gameClock);
    const Entity entity = registry.create();
    registry.add(entity, FakeNoGravity{});
    registry.add(entity, DeathComponent{});
    EXPECT_EQ(registry.get<FakeNoGravity>(entity).puts, 1) << "a NoGravity present is put again";
    registry.put(entity, DeathComponent{5.0, true, nullptr});
    registry.remove<DeathComponent>(entity);
    EXPECT_EQ(registry.get<FakeNoGravity>(entity).puts, 1);
}

// With no physics or asset context installed, the hook journals nothing, and the DeathComponent
// stays where it was added.
TEST_F(DyingTest, WithoutPhysicsOrAssetsTheHookHasNothingToDo) {
    connectDeathHook(registry, gameClock);
    const Entity entity = registry.create();
    registry.add(entity, DeathSettingsComponent{"Death", "select.wav", true, true});
    registry.add(entity, DeathComponent{});
    EXPECT_TRUE(world.journal().empty());
    EXPECT_TRUE(registry.has<DeathComponent>(entity));
}

// The pass runs at time 2.0. With the timer flag set, an entity is due once its time is at or
// below 2.0, so 2.01 is kept. With the flag clear, it is removed at any time. A NaN time is never
// due, because every comparison with NaN is false. Settings whose destroy-when-due flag is false
// keep a due entity.
TEST_F(DyingTest, RemoveDeadEntitiesDestroysTheDueWhoseSettingsAllowIt) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        DeathComponent death;
        std::optional<bool> destroyWhenDue;
        bool destroyed;
    };
    const Case cases[] = {
        {"immediate", {0.0, true, nullptr}, std::nullopt, true},
        {"until now", {2.0, true, nullptr}, std::nullopt, true},
        {"until later", {2.01, true, nullptr}, std::nullopt, false},
        {"no timer, far until", {1e9, false, nullptr}, std::nullopt, true},
        {"until not a number", {nan, true, nullptr}, std::nullopt, false},
        {"due, destroy when due", {0.0, true, nullptr}, true, true},
        {"due, kept when due", {0.0, true, nullptr}, false, false},
    };
    std::vector<Entity> entities;
    for (const Case& c : cases) {
        const Entity entity = registry.create();
        if (c.destroyWhenDue) {
            registry.add(entity, DeathSettingsComponent{std::nullopt, std::nullopt, *c.destroyWhenDue, true});
        }
        registry.add(entity, c.death);
        entities.push_back(entity);
    }
    removeDeadEntities(registry, 2.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(!registry.valid(entities[i]), cases[i].destroyed) << cases[i].name;
    }
    // The kept entity is the last case, "due, kept when due", and it still counts as dying.
    EXPECT_TRUE(isDeadOrDying(world.at(entities.back())));
    EXPECT_TRUE(registry.validate());
}

// Writes the entity's index, the time it was given and whether its handle still validates, so the
// test can check when and with what the callback runs.
void beforeDestroyNotes(const StateMachineContext& context) {
    note(context, fmt::format("before destroy e{} at {}, handle {}", context.entity.index(), context.time,
                              context.registry->valid(context.entity) ? "valid" : "stale"));
}

// The callback runs only when removeDeadEntities actually destroys the entity. It gets the pass's
// own time (1.5), while the handle is still valid, and it runs once. Calling destroyEntity
// directly skips it.
TEST_F(DyingTest, BeforeDestroyRunsOnceJustBeforeTheDestructionByThePass) {
    const Entity entity = registry.create();
    registry.add(entity, DeathComponent{1.0, true, beforeDestroyNotes});
    removeDeadEntities(registry, 0.5);
    EXPECT_TRUE(world.journal().empty());
    removeDeadEntities(registry, 1.5);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"before destroy e0 at 1.5, handle valid"}));
    EXPECT_FALSE(registry.valid(entity));
    removeDeadEntities(registry, 2.5);
    EXPECT_TRUE(world.journal().empty());

    const Entity direct = registry.create();
    registry.add(direct, DeathComponent{0.0, false, beforeDestroyNotes});
    destroyEntity(registry, direct);
    EXPECT_TRUE(world.journal().empty());
}

// Breaks the contract: takes the next entity out of dying.
void reviveNext(const StateMachineContext& context) {
    // Entity::make(1, 0) is the second entity created in the fresh registry of the test that
    // follows.
    note(context, "revives e1");
    context.registry->remove<DeathComponent>(Entity::make(1, 0));
}

// The first entity's callback removes the DeathComponent from the second during the pass. The pass
// then skips the second, which stays valid and writes no line, while the first is still destroyed.
TEST_F(DyingTest, AnEntityTakenOutOfDyingByABeforeDestroyIsSkipped) {
    const Entity first = registry.create();
    const Entity second = registry.create();
    registry.add(first, DeathComponent{0.0, true, reviveNext});
    registry.add(second, DeathComponent{0.0, true, beforeDestroyNotes});
    removeDeadEntities(registry, 1.0);
    EXPECT_EQ(world.takeJournal(), (std::vector<std::string>{"revives e1"}));
    EXPECT_FALSE(registry.valid(first));
    EXPECT_TRUE(registry.valid(second));
}

// Destroying an entity a second time through a stale handle ends the process with code 3 and a
// panic message.
TEST(DestroyEntityDeathTest, AStaleHandleIsFatal) {
    test::BehaviourWorld world;
    const Entity entity = world.registry.create();
    destroyEntity(world.registry, entity);
    EXPECT_EXIT(destroyEntity(world.registry, entity), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
