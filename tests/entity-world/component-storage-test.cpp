/*
 * Exercises the typed storage the Registry keeps for each component type: adding, reading,
 * replacing and removing values, tag types, and the construction, update and destruction listener
 * lists of each storage. A fixture wires a Journal to the Position storage so a test can compare
 * the exact sequence of listener calls with an expected list. Listeners get the registry and the
 * entity, so they can read the stored value or change other storages during the call. Contract
 * breaches end the process with exit code 3 and an unreachable-code panic.
 */
#include "entity-world/component-storage.hpp"
#include "entity-world/registry.hpp"
#include "support/test-components.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::Label;
using test::Marked;
using test::Position;

// Records which listener saw which entity, in call order.
struct Journal {
    // Pairs of listener kind and entity, appended by the three handlers below, so a test can
    // compare the whole history with one equality check.
    std::vector<std::pair<std::string, Entity>> calls;
    void onConstruct(Registry&, Entity entity) { calls.emplace_back("construct", entity); }
    void onUpdate(Registry&, Entity entity) { calls.emplace_back("update", entity); }
    void onDestroy(Registry&, Entity entity) { calls.emplace_back("destroy", entity); }
};

// Connects the journal to all three Position listener lists in the constructor, so each Position
// change is logged before any listener a test adds itself.
struct ListenedRegistry : testing::Test {
    ListenedRegistry() {
        TypedStorage<Position>& storage = registry.storageFor<Position>();
        storage.constructionListeners.connect(Listener::bound<&Journal::onConstruct>(journal));
        storage.updateListeners.connect(Listener::bound<&Journal::onUpdate>(journal));
        storage.destructionListeners.connect(Listener::bound<&Journal::onDestroy>(journal));
    }
    using Calls = std::vector<std::pair<std::string, Entity>>;

    Registry registry;
    Journal journal;
};

TEST(ComponentStorage, HasOnANewTypeIsFalseAndMakesItsStorage) {
    Registry registry;
    const Entity entity = registry.create();
    // No storage exists until something asks for the type; the next checks show that has creates
    // the empty storage as a side effect.
    EXPECT_EQ(registry.findStorage(typeIdOf<Label>), nullptr);
    EXPECT_FALSE(registry.has<Label>(entity));
    ASSERT_NE(registry.findStorage(typeIdOf<Label>), nullptr);
    EXPECT_EQ(registry.findStorage(typeIdOf<Label>)->set().size(), 0u);
}

TEST(ComponentStorage, AddGetPutRemoveRoundTrip) {
    Registry registry;
    const Entity entity = registry.create();
    registry.add(entity, Label{"first"});
    EXPECT_TRUE(registry.has<Label>(entity));
    EXPECT_EQ(registry.get<Label>(entity).text, "first");
    // get returns a reference into the storage, so this assignment changes the stored value
    // without any put.
    registry.get<Label>(entity).text = "changed";
    EXPECT_EQ(registry.getCopy<Label>(entity).text, "changed");
    // put on an entity that already has the component replaces the value, where add would be
    // fatal.
    registry.put(entity, Label{"put"});
    EXPECT_EQ(registry.get<Label>(entity).text, "put");
    registry.remove<Label>(entity);
    EXPECT_FALSE(registry.has<Label>(entity));
    registry.remove<Label>(entity); // absent: nothing happens
    EXPECT_TRUE(registry.validate());
}

TEST(ComponentStorage, CreateWithComponentGivesExactlyThatComponent) {
    Registry registry;
    registry.createWithComponent(Label{"other"});
    const Entity entity = registry.createWithComponent(Position{1, 2});
    EXPECT_TRUE(registry.valid(entity));
    EXPECT_EQ(registry.get<Position>(entity), (Position{1, 2}));
    EXPECT_FALSE(registry.has<Label>(entity));
    EXPECT_FALSE(registry.has<Marked>(entity));
}

TEST(ComponentStorage, RemovingMovesTheLastValueIntoTheHole) {
    Registry registry;
    std::vector<Entity> entities;
    for (const char* text : {"a", "b", "c"}) {
        entities.push_back(registry.createWithComponent(Label{text}));
    }
    registry.remove<Label>(entities[0]);
    const TypedStorage<Label>& storage = registry.storageFor<Label>();
    // Removal moves the last dense slot into the hole: with a, b, c at 0, 1 and 2, removing a
    // leaves c at index 0 and b at 1.
    EXPECT_EQ(storage.set().index(entities[2]), 0u);
    EXPECT_EQ(registry.get<Label>(entities[2]).text, "c");
    EXPECT_EQ(registry.get<Label>(entities[1]).text, "b");
    EXPECT_TRUE(registry.validate());
}

TEST(ComponentStorage, TagsNeedNoValues) {
    Registry registry;
    const Entity a = registry.createWithComponent(Marked{});
    const Entity b = registry.createWithComponent(Marked{});
    // put on a tag that is already present is accepted, and removing the tag from a leaves b's tag
    // intact.
    registry.put(a, Marked{});
    registry.remove<Marked>(a);
    EXPECT_FALSE(registry.has<Marked>(a));
    EXPECT_TRUE(registry.has<Marked>(b));
    EXPECT_TRUE(registry.validate());
}

TEST_F(ListenedRegistry, AddCallsConstructionListenersAfterStoring) {
    const Entity entity = registry.create();
    // Connected after the fixture's journal handler, this listener runs second and adds 1 to x, so
    // the stored {4, 5} reads back as {5, 5}.
    registry.storageFor<Position>().constructionListeners.connect(Listener::of([](Registry& r, Entity e) {
        r.get<Position>(e).x += 1; // the value is readable and writable already
    }));
    registry.add(entity, Position{4, 5});
    EXPECT_EQ(registry.get<Position>(entity), (Position{5, 5}));
    // The listener's write through get raises no update call, so only the construct entry appears.
    EXPECT_EQ(journal.calls, (Calls{{"construct", entity}}));
}

TEST_F(ListenedRegistry, PutCallsConstructionOrUpdateListeners) {
    const Entity entity = registry.create();
    // The first put finds no Position and counts as a construction; the second finds one and
    // counts as an update.
    registry.put(entity, Position{1, 1});
    EXPECT_EQ(journal.calls, (Calls{{"construct", entity}}));
    registry.put(entity, Position{2, 2});
    EXPECT_EQ(journal.calls, (Calls{{"construct", entity}, {"update", entity}}));
    EXPECT_EQ(registry.get<Position>(entity), (Position{2, 2}));
}

TEST_F(ListenedRegistry, RemoveCallsDestructionListenersWhileTheValueIsStored) {
    const Entity entity = registry.createWithComponent(Position{3, 3});
    float seenX = 0;
    struct Probe {
        float* seen;
        void read(Registry& r, Entity e) { *seen = r.get<Position>(e).x; }
    } probe{&seenX};
    // Probe reads x during the destruction call; seeing 3 shows the value is still stored while
    // destruction listeners run.
    registry.storageFor<Position>().destructionListeners.connect(Listener::bound<&Probe::read>(probe));
    registry.remove<Position>(entity);
    EXPECT_EQ(seenX, 3);
    registry.remove<Position>(entity); // absent: no listener runs
    EXPECT_EQ(journal.calls, (Calls{{"construct", entity}, {"destroy", entity}}));
}

TEST_F(ListenedRegistry, ListenersRunInConnectionOrderAndMayTouchOtherStorages) {
    std::vector<int> order;
    struct Step {
        std::vector<int>* order;
        int number;
        void run(Registry& r, Entity e) {
            order->push_back(number);
            // Each step writes to the Marked storage while the Position construction list is being
            // called, which is allowed.
            r.put(e, Marked{});
        }
    } second{&order, 2}, third{&order, 3};
    ListenerList& list = registry.storageFor<Position>().constructionListeners;
    list.connect(Listener::bound<&Step::run>(second));
    list.connect(Listener::bound<&Step::run>(third));
    const Entity entity = registry.createWithComponent(Position{});
    // The journal, connected first by the fixture, logs to its own list, so only 2 and 3 appear
    // here; its entry is checked below.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    EXPECT_TRUE(registry.has<Marked>(entity));
    EXPECT_EQ(journal.calls.front().first, "construct");
}

TEST_F(ListenedRegistry, ADisconnectedListenerIsNoLongerCalled) {
    // disconnect takes the object a listener is bound to; the journal's other two handlers sit on
    // other lists.
    registry.storageFor<Position>().constructionListeners.disconnect(&journal);
    registry.createWithComponent(Position{});
    EXPECT_TRUE(journal.calls.empty());
}

void plainListener(Registry&, Entity) {}

TEST(ComponentStorageDeathTest, ContractViolationsAreFatal) {
    Registry registry;
    const Entity entity = registry.createWithComponent(Position{});
    const Entity without = registry.create();
    const Entity stale = registry.create();
    registry.destroy(stale);
    Journal journal;
    ListenerList& list = registry.storageFor<Position>().constructionListeners;
    list.connect(Listener::bound<&Journal::onConstruct>(journal));
    list.connect(Listener::of(plainListener));
    list.connect(Listener::of(plainListener)); // plain functions are not told apart by an object

    const auto unreachable = "panic: reached unreachable code";
    // add on an entity that already has a Position is fatal, unlike put.
    EXPECT_EXIT(registry.add(entity, Position{}), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.get<Position>(without), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.getCopy<Position>(without), testing::ExitedWithCode(3), unreachable);
    // A second handler bound to the same journal object on one list is fatal, while the two
    // plain-function listeners above were both accepted.
    EXPECT_EXIT(list.connect(Listener::bound<&Journal::onUpdate>(journal)), testing::ExitedWithCode(3),
                unreachable);
    // Every typed operation refuses a stale handle.
    EXPECT_EXIT(registry.add(stale, Position{}), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.get<Position>(stale), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.has<Position>(stale), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.remove<Position>(stale), testing::ExitedWithCode(3), unreachable);
    EXPECT_EXIT(registry.put(stale, Position{}), testing::ExitedWithCode(3), unreachable);
}

TEST(ComponentStorageDeathTest, ConnectingWhileTheListIsCalledIsFatal) {
    Registry registry;
    registry.storageFor<Position>().constructionListeners.connect(Listener::of([](Registry& r, Entity) {
        // Connecting to the list that is being called, from inside one of its own listeners, is
        // fatal.
        r.storageFor<Position>().constructionListeners.connect(Listener::of(plainListener));
    }));
    EXPECT_EXIT(registry.createWithComponent(Position{}), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
