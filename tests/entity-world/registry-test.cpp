/*
 * Tests how the registry ends entities. destroy strips every component and frees the handle's
 * index for reuse, releases the handle before destruction listeners run, and panics on a stale
 * handle. It also checks that context records are torn down while storages still exist, so a
 * record's destructor can still disconnect its listeners. Finally, it checks that two types whose
 * names hash to one TypeId are caught.
 */
#include "entity-world/registry.hpp"
#include "support/test-components.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::Label;
using test::Marked;
using test::Position;
using test::Velocity;

TEST(Registry, DestroyRemovesEveryComponent) {
    Registry registry;
    const Entity kept = registry.createWithComponent(Position{1, 1});
    const Entity entity = registry.createWithComponent(Position{2, 2});
    registry.add(entity, Label{"gone"});
    registry.add(entity, Marked{});
    registry.destroy(entity);
    EXPECT_FALSE(registry.valid(entity));
    for (const TypeId type : {typeIdOf<Position>, typeIdOf<Label>, typeIdOf<Marked>}) {
        // The adds above created each of these storages, so findStorage does not return null here.
        EXPECT_FALSE(registry.findStorage(type)->set().contains(entity)) << type;
    }
    EXPECT_EQ(registry.get<Position>(kept), (Position{1, 1}));
    EXPECT_TRUE(registry.validate());

    const Entity reused = registry.create();
    // create reuses the freed index while the old handle stays invalid, so the reused entity must
    // carry no leftover components.
    EXPECT_EQ(reused.index(), entity.index());
    EXPECT_FALSE(registry.has<Position>(reused));
    EXPECT_FALSE(registry.has<Label>(reused));
    EXPECT_FALSE(registry.has<Marked>(reused));
}

TEST(Registry, DestroyReleasesTheHandleBeforeTheDestructionListenersRun) {
    Registry registry;
    struct Probe {
        bool validInListener = true;
        // Records whether the entity was still valid when the Position storage's destruction
        // listener saw it.
        void check(Registry& r, Entity e) { validInListener = r.valid(e); }
    } probe;
    registry.storageFor<Position>().destructionListeners.connect(Listener::bound<&Probe::check>(probe));
    registry.destroy(registry.createWithComponent(Position{}));
    EXPECT_FALSE(probe.validInListener);
}

TEST(Registry, DestroyingEveryLiveEntityEmptiesTheWorld) {
    Registry registry;
    for (int i = 0; i < 6; ++i) {
        const Entity entity = registry.createWithComponent(Position{});
        if (i % 2 == 0) {
            registry.add(entity, Velocity{});
        }
    }
    // Destroying entities while ranging over liveEntities must still reach every one of them.
    for (const Entity entity : registry.liveEntities()) {
        registry.destroy(entity);
    }
    // begin already equals the sentinel, so the range is empty.
    EXPECT_TRUE(registry.liveEntities().begin() == std::default_sentinel);
    EXPECT_EQ(registry.storageFor<Position>().set().size(), 0u);
    EXPECT_EQ(registry.storageFor<Velocity>().set().size(), 0u);
    EXPECT_TRUE(registry.validate());
}

TEST(Registry, DestroyingAStaleHandleIsFatal) {
    Registry registry;
    const Entity entity = registry.create();
    registry.destroy(entity);
    EXPECT_EXIT(registry.destroy(entity), testing::ExitedWithCode(3), "panic: reached unreachable code");
}

// A record that listens to a storage and takes its listener out when it goes,
// as the draw list does.
struct ListeningRecord {
    static constexpr std::string_view typeName = "test.ListeningRecord";
    Registry* registry = nullptr;
    bool* released = nullptr;
    ListeningRecord(Registry& owner, bool& releasedFlag) : registry(&owner), released(&releasedFlag) {}
    // Moving leaves the source with a null registry, so only the record finally held disconnects
    // and sets the flag.
    ListeningRecord(ListeningRecord&& other) noexcept
        : registry(std::exchange(other.registry, nullptr)), released(other.released) {}
    ~ListeningRecord() {
        if (registry) {
            // Disconnects by this object's address, which is the one the listener was bound to.
            registry->storageFor<Position>().constructionListeners.disconnect(this);
            *released = true;
        }
    }
    void onPosition(Registry&, Entity) {}
};

TEST(Registry, TeardownReleasesContextRecordsWhileTheStoragesExist) {
    bool released = false;
    {
        Registry registry;
        registry.createWithComponent(Position{});
        registry.setContext(ListeningRecord(registry, released));
        // The listener must be bound to the record the registry holds, not the moved-from
        // temporary, or disconnect(this) would not find it.
        ListeningRecord& record = registry.context<ListeningRecord>();
        registry.storageFor<Position>().constructionListeners.connect(
            Listener::bound<&ListeningRecord::onPosition>(record));
    }
    EXPECT_TRUE(released);
}

// Named so that its TypeId equals Position's: a clash between two modules' names.
struct PositionImpostor {
    static constexpr std::string_view typeName = "test.Position";
};

TEST(Registry, TwoTypesWithOneTypeIdAreFatal) {
    Registry registry;
    const Entity entity = registry.createWithComponent(Position{});
    // has on the impostor reaches Position's storage under the same TypeId and panics with exit
    // status 3.
    EXPECT_EXIT(registry.has<PositionImpostor>(entity), testing::ExitedWithCode(3),
                "panic: two types share the TypeId of test.Position");
}

} // namespace
} // namespace zvz
