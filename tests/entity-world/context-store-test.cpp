/*
 * Checks the registry's context store, which holds at most one record per type, returned by
 * reference from context and managed with setContext, hasContext and removeContext. Records of
 * different types stay separate even with identical layouts, keep a fixed address while other
 * records come and go, and may be removed more than once. Fetching an absent record or registering
 * a type twice panics with exit code 3.
 */
#include "entity-world/context-store.hpp"
#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

struct Settings {
    static constexpr std::string_view typeName = "test.Settings";
    int value = 0;
};

// Same layout, different type: a different record.
struct OtherSettings {
    static constexpr std::string_view typeName = "test.OtherSettings";
    int value = 0;
};

struct SceneRecord {
    static constexpr std::string_view typeName = "test.Scene";
    std::vector<int> entities;
};

TEST(ContextStore, RecordsAreFetchedByType) {
    Registry registry;
    EXPECT_FALSE(registry.hasContext<Settings>());
    registry.setContext(Settings{1});
    // OtherSettings has the same layout as Settings but is a separate record, so writing 7 to
    // Settings leaves it at 1.
    registry.setContext(OtherSettings{1});
    EXPECT_TRUE(registry.hasContext<Settings>());
    registry.context<Settings>().value = 7;
    EXPECT_EQ(registry.context<Settings>().value, 7);
    EXPECT_EQ(registry.context<OtherSettings>().value, 1);
}

TEST(ContextStore, IoAndRandomSourceAreDistinctRecords) {
    Registry registry;
    registry.setContext(Io{});
    registry.setContext(RandomSource{});
    // The two record types differ, so their addresses are compared as void pointers; different
    // addresses mean different records.
    EXPECT_NE(static_cast<void*>(&registry.context<Io>()),
              static_cast<void*>(&registry.context<RandomSource>()));
    registry.removeContext<RandomSource>();
    EXPECT_TRUE(registry.hasContext<Io>());
    EXPECT_FALSE(registry.hasContext<RandomSource>());
}

TEST(ContextStore, ARecordNeverMovesWhileOthersAreRegistered) {
    Registry registry;
    registry.setContext(Settings{3});
    Settings& settings = registry.context<Settings>();
    registry.setContext(OtherSettings{});
    registry.setContext(SceneRecord{});
    registry.removeContext<SceneRecord>();
    // Adding and removing other records does not move Settings, so a reference taken early stays
    // usable.
    EXPECT_EQ(&settings, &registry.context<Settings>());
    EXPECT_EQ(settings.value, 3);
}

TEST(ContextStore, TheSceneComesAndGoes) {
    Registry registry;
    for (int load = 0; load < 2; ++load) {
        // Each pass acts like a scene load: register the record only if absent, since a second
        // registration is fatal, fill it, then remove it.
        if (!registry.hasContext<SceneRecord>()) {
            registry.setContext(SceneRecord{});
        }
        registry.context<SceneRecord>().entities.assign(100, load); // filled in place
        EXPECT_EQ(registry.context<SceneRecord>().entities.size(), 100u);
        registry.removeContext<SceneRecord>();
        EXPECT_FALSE(registry.hasContext<SceneRecord>());
        registry.removeContext<SceneRecord>(); // a second removal does nothing
    }
}

TEST(ContextStoreDeathTest, FetchingAMissingRecordIsFatal) {
    Registry registry;
    EXPECT_EXIT(registry.context<SceneRecord>(), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    registry.setContext(SceneRecord{});
    registry.removeContext<SceneRecord>();
    // Removal really erases the record: a fetch after it panics just as one before any setContext
    // does.
    EXPECT_EXIT(registry.context<SceneRecord>(), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

TEST(ContextStoreDeathTest, RegisteringATypeTwiceIsFatal) {
    Registry registry;
    registry.setContext(Settings{});
    EXPECT_EXIT(registry.setContext(Settings{}), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
