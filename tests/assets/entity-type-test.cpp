/*
 * Tests loadEntityTypeAssets, which reads the index entries ending in ".entity-type.json" and keys
 * each type by its index id, not by the file's "id" text. The fixture's add() records an index
 * path of the temporary root, a backslash and the relative path, and optionally writes the file.
 * load() captures standard error into log and standard output into caret. Loading stops at the
 * first failing file and keeps the types read before it. loadEntityTypes ends the process instead:
 * status 1 for an unusable hitbox, a panic with status 3 otherwise.
 */
#include "assets/entity-type.hpp"
#include "assets/numbered-ids.hpp"
#include "assets/project.hpp"
#include "platform/paths.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::id;

// Every file gets the same "id" text. extra is pasted after hitboxOrigin, so it must begin with a
// comma.
std::string typeFile(std::string_view name, std::string_view hitboxSize = "[16, 24]",
                     std::string_view extra = "") {
    return fmt::format(R"({{"id": "same-id", "name": "{}", "hitboxSize": {}, "hitboxOrigin": [0, -4]{}}})",
                       name, hitboxSize, extra);
}

class EntityTypeLoading : public testing::Test {
  protected:
    EntityTypeLoading() {
        registry.setContext(Project{});
        registry.setContext(EntityTypeRegistry{});
    }

    // nullopt leaves the file absent, either for entries that should never be opened or to trigger
    // an open error.
    void add(int n, std::string_view relativePath, std::optional<std::string> content) {
        registry.context<Project>().assetIndex.getOrPut(id(n)) =
            directory.root().string() + "\\" + std::string(relativePath);
        if (content) {
            directory.write(fileSystemPath(relativePath), *content);
        }
    }

    Result<void> load() {
        const test::CapturedOutput output =
            test::capturedOutput([&] { loaded = loadEntityTypeAssets(registry); });
        log = output.standardError;
        caret = output.standardOutput;
        return loaded;
    }

    const EntityTypeRegistry& types() { return registry.context<EntityTypeRegistry>(); }

    TemporaryDirectory directory;
    Registry registry;
    Result<void> loaded;
    std::string log;
    std::string caret;
};

// crate's unknown "color" member is accepted. The sound entry is not read. The upper-case suffix
// is not matched, so its non-JSON content causes no error. barrel's relative path uses a
// backslash.
TEST_F(EntityTypeLoading, ReadsEveryEntityTypeFileOfTheIndexKeyedByItsIndexKey) {
    add(1, "types/crate.entity-type.json", typeFile("crate", "[16, 24]", R"(, "color": {"r": [1, 2]})"));
    add(2, "sounds/x.sound.json", std::nullopt);
    add(3, "types/Upper.ENTITY-TYPE.json", std::string("not even json"));
    add(4, "types\\barrel.entity-type.json", typeFile("barrel"));
    ASSERT_TRUE(load().has_value()) << log;
    EXPECT_EQ(log, "");

    ASSERT_EQ(types().types.size(), 2u);
    EXPECT_EQ(types().types.begin()->first, id(1));
    const EntityTypeAsset* crate = types().find(id(1));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->id, "same-id");
    EXPECT_EQ(crate->name, "crate");
    EXPECT_EQ(crate->hitboxSize.x, 16.0f);
    EXPECT_EQ(crate->hitboxSize.y, 24.0f);
    EXPECT_EQ(crate->hitboxOrigin.y, -4.0f);
    // Equal "id" texts under two index keys are two types.
    ASSERT_NE(types().find(id(4)), nullptr);
    EXPECT_EQ(types().find(id(4))->name, "barrel");
    EXPECT_EQ(types().find(id(3)), nullptr);
}

TEST_F(EntityTypeLoading, AnIndexWithoutEntityTypesLeavesTheRegistryEmpty) {
    add(1, "scenes/a.scene.json", std::nullopt);
    EXPECT_TRUE(load().has_value());
    EXPECT_EQ(log, "");
    EXPECT_EQ(types().types.size(), 0u);
}

// c's three-element hitboxSize fails as UnexpectedToken. a and b stay, d is never added, and e's
// missing file is never reached.
TEST_F(EntityTypeLoading, TheFirstBrokenFileEndsTheLoadingAndTheTypesBeforeItStay) {
    add(1, "a.entity-type.json", typeFile("a"));
    add(2, "b.entity-type.json", typeFile("b"));
    add(3, "c.entity-type.json", typeFile("c", "[16, 16, 16]"));
    add(4, "d.entity-type.json", typeFile("d"));
    add(5, "e.entity-type.json", std::nullopt);
    EXPECT_EQ(load(), std::unexpected(Error::UnexpectedToken));
    EXPECT_THAT(log, testing::StartsWith("error: Error parsing json at "));
    EXPECT_EQ(types().types.size(), 2u);
    EXPECT_NE(types().find(id(2)), nullptr);
}

// hitboxOrigin is missing, and the reported position equals text.size(), just past the closing
// brace, where the member list is known to be incomplete.
TEST_F(EntityTypeLoading, AMissingMemberIsFoundAtTheClosingBrace) {
    const std::string text = R"({"id": "x", "name": "x", "hitboxSize": [1, 1]})";
    add(1, "x.entity-type.json", text);
    EXPECT_EQ(load(), std::unexpected(Error::MissingField));
    EXPECT_THAT(log, testing::StartsWith(
                         fmt::format("error: Error parsing json at {}: error.MissingField\n", text.size())));
}

// The index holds root, a backslash and "gone\\x...", yet the message shows every separator as a
// slash.
TEST_F(EntityTypeLoading, AFileThatCannotBeOpenedIsReportedInItsSlashForm) {
    add(1, "gone\\x.entity-type.json", std::nullopt);
    EXPECT_EQ(load(), std::unexpected(Error::FileNotFound));
    EXPECT_EQ(log, "error: Could not load json file \"" + directory.root().string() +
                       "/gone/x.entity-type.json\": error.FileNotFound\n");
}

class UnusableHitbox : public EntityTypeLoading, public testing::WithParamInterface<std::string_view> {};

// A monster of such a type would have no extent to stand on and would fall
// out of the level for ever.
TEST_P(UnusableHitbox, IsRefusedWithALineNamingTheFileAndTheValue) {
    add(1, "a.entity-type.json", typeFile("a"));
    add(2, "b.entity-type.json", typeFile("b", GetParam()));
    EXPECT_EQ(load(), std::unexpected(Error::InvalidValue));
    EXPECT_THAT(log, testing::MatchesRegex("error: Invalid hitboxSize \\[[-0-9.e+]+, [-0-9.e+]+\\] in entity "
                                           "type file \".*/b.entity-type.json\"\n"));
    EXPECT_EQ(types().find(id(2)), nullptr);
}

// Zero, negative values, negative zero, and 1e-50, which is too small for a float and reads as
// zero. The regex accepts signs, dots and exponents in the printed value. Type a loads first, but
// b is not stored.
INSTANTIATE_TEST_SUITE_P(EntityTypeLoading, UnusableHitbox,
                         testing::Values("[0, 16]", "[16, 0]", "[-4, 16]", "[16, -0.5]", "[-0, 8]",
                                         "[1e-50, 8]"));

using UnusableHitboxDeathTest = EntityTypeLoading;

// Through loadEntityTypes an unusable hitbox logs the same line and exits with status 1. The
// directory argument does not appear in it.
TEST_F(UnusableHitboxDeathTest, EndsTheStartUpWithStatus1) {
    add(1, "a.entity-type.json", typeFile("a", "[0, 0]"));
    EXPECT_EXIT(loadEntityTypes(registry, "/game/project"), testing::ExitedWithCode(1),
                "error: Invalid hitboxSize \\[0, 0\\] in entity type file \".*a.entity-type.json\"\n$");
}

using EntityTypeLoadingDeathTest = EntityTypeLoading;

// A parse error instead panics with status 3, naming the directory argument and the error, so the
// two failure kinds end the start-up differently.
TEST_F(EntityTypeLoadingDeathTest, ABrokenFileStopsTheStartUpWithAFatalReport) {
    add(1, "a.entity-type.json", typeFile("a", "[16]"));
    EXPECT_EXIT(loadEntityTypes(registry, "/game/project"), testing::ExitedWithCode(3),
                "panic: Error reading project directory /game/project: error.UnexpectedToken");
}

} // namespace
} // namespace zvz
