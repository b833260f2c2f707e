/*
 * Tests that the fixed animation sheets load into the Animations context, and tests the lookups on
 * it. The AnimationsLoading fixture writes a minimal test project into a temporary directory and
 * loads and indexes it into a Project context. It then builds Animations from the registry while
 * capturing standard error. Tests edit project.files before calling load() to swap in set files of
 * their own. Other tests pin the static sheet table, check exact name-slot matching, and check the
 * panic on a name that a sheet does not list.
 */
#include "assets/animations.hpp"
#include "assets/project.hpp"
#include "platform/paths.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// Builds one animation's JSON with a single 16-by-16 frame at grid position 0,0. The doubled
// braces are literal braces for fmt, and frameDuration lets two animations of the same name be
// told apart.
std::string oneFrameAnimation(std::string_view name, float frameDuration = 0.1f) {
    return fmt::format(
        R"({{"name": "{}", "frames": [{{"gridPos": [0, 0], "origin": [0, 0], "durationScale": 1}}],
                          "offset": [0, 0], "spacing": [0, 0], "gridSize": [16, 16], "frameDuration": {}}})",
        name, frameDuration);
}

// Builds a version-1 set file whose animations array is the given texts joined by ", ". Every set
// uses the minimal sheet texture, and an empty list gives "animations": [].
std::string setFile(std::string_view id, std::initializer_list<std::string> animations) {
    std::string list;
    for (const std::string& animation : animations) {
        // The separator is added only once something is in the list, so {"a", "b"} gives "a, b"
        // with no leading comma.
        list += (list.empty() ? "" : ", ") + animation;
    }
    return fmt::format(R"({{"id": "{}", "textureId": "{}", "version": 1, "animations": [{}]}})", id,
                       minimalSheetTextureId, list);
}

const AnimationSheetInfo& sheetOf(AnimationSheet sheet) {
    return animationSheet(sheet);
}

// The file name is the part of the key after its first backslash, so "Animations\\klet" gives
// "klet". With no backslash, find returns npos, npos + 1 wraps to 0, and the whole key is used.
std::string setPath(AnimationSheet sheet) {
    const std::string_view key = sheetOf(sheet).key;
    return minimalAnimationSetFile(key.substr(key.find('\\') + 1));
}

class AnimationsLoading : public testing::Test {
  protected:
    // Order matters: the project is written to disk before it is loaded and indexed, and the
    // Animations context is created only after that, because init reads the loaded Project from
    // the registry. Standard error from both steps ends up in log for failure messages.
    Result<void> load() {
        project.write(directory.root());
        registry.setContext(Project{});
        const std::string root = directory.root().string();
        const test::CapturedOutput output = test::capturedOutput([&] {
            ASSERT_TRUE(loadProjectAndIndex(registry.context<Project>(), root, joinPath(root, "cache")));
            registry.setContext(Animations{});
            loaded = registry.context<Animations>().init(registry);
        });
        log = output.standardError;
        return loaded;
    }
    // Reads the context afresh on each call, so it reflects whatever the last load() left.
    const Animations& animations() { return registry.context<Animations>(); }

    // Tests change these files before load(); the helpers above replace one sheet's set file.
    TestProject project = minimalProject();
    TemporaryDirectory directory;
    Registry registry;
    Result<void> loaded;
    std::string log;
};

// Every one of the animationSheetCount sets must point at its own sheet entry by address, carry
// that sheet's id, use the minimal texture, and hold one field per sheet name in the sheet's
// order.
TEST_F(AnimationsLoading, FillsEveryNameOfAll41SetsInSheetOrder) {
    ASSERT_TRUE(load().has_value()) << log;
    EXPECT_EQ(log, "");
    for (size_t i = 0; i < animationSheetCount; ++i) {
        const NamedAnimations& named = animations().sets[i];
        const AnimationSheetInfo& sheet = animationSheets()[i];
        EXPECT_EQ(named.sheet, &sheet);
        EXPECT_EQ(named.asset, *Uuid::parse(sheet.id));
        EXPECT_EQ(named.set.asset, named.asset);
        EXPECT_EQ(named.textureId, *Uuid::parse(minimalSheetTextureId));
        ASSERT_EQ(named.fields.size(), sheet.names.size());
        for (size_t slot = 0; slot < sheet.names.size(); ++slot) {
            EXPECT_EQ(named.fields[slot]->name, sheet.names[slot]) << sheet.key;
        }
    }
    // The lookup by field name returns the one-frame animation loaded from the minimal project.
    const Animation& lensActivate = animations().of(AnimationSheet::pyssling).field("Lens Activate");
    EXPECT_EQ(lensActivate.name, "Lens Activate");
    EXPECT_EQ(lensActivate.frames.size(), 1u);
}

// setByKey compares the whole key byte for byte: a different case, a missing prefix, a forward
// slash or a trailing space each give nullptr.
TEST_F(AnimationsLoading, FindsASetByItsExactKeyOnly) {
    ASSERT_TRUE(load().has_value()) << log;
    EXPECT_EQ(animations().setByKey("Animations\\klet"), &animations().of(AnimationSheet::klet));
    EXPECT_EQ(animations().setByKey("Animations\\quillkin"), &animations().of(AnimationSheet::quillkin));
    for (const std::string_view key : {"Animations\\Klet", "klet", "Animations/klet", "Animations\\klet "}) {
        EXPECT_EQ(animations().setByKey(key), nullptr) << key;
    }
}

// The file's "off" and "on" do not equal the sheet's "Off" and "On" byte for byte. Each is logged,
// and both fields stay the shared emptyAnimation, yet set.find still returns them under the file's
// own names.
TEST_F(AnimationsLoading, AnimationsOutsideTheSheetsNamesAreLoggedAndStayPlayable) {
    project.files[setPath(AnimationSheet::signal)] =
        setFile(sheetOf(AnimationSheet::signal).id, {oneFrameAnimation("off"), oneFrameAnimation("on")});
    ASSERT_TRUE(load().has_value()) << log;
    EXPECT_EQ(log, "error: Could not map animation off, no corresponding enum field\n"
                   "error: Could not map animation on, no corresponding enum field\n");
    const NamedAnimations& signal = animations().of(AnimationSheet::signal);
    EXPECT_EQ(&signal.field("Off"), &emptyAnimation());
    EXPECT_EQ(&signal.field("On"), &emptyAnimation());
    ASSERT_NE(signal.set.find("off"), nullptr);
    EXPECT_EQ(signal.set.find("off")->name, "off");
}

// Fields are filled in file order, so the second "Idle" with 0.2 overwrites the first with 0.1.
TEST_F(AnimationsLoading, ARepeatedNameFillsItsFieldWithTheLaterAnimation) {
    project.files[setPath(AnimationSheet::gem)] = setFile(
        sheetOf(AnimationSheet::gem).id, {oneFrameAnimation("Idle", 0.1f), oneFrameAnimation("Idle", 0.2f)});
    ASSERT_TRUE(load().has_value()) << log;
    const NamedAnimations& gem = animations().of(AnimationSheet::gem);
    EXPECT_EQ(gem.field("Idle").frameDuration, 0.2f);
    // Playback by name takes the first.
    EXPECT_EQ(gem.set.find("Idle")->frameDuration, 0.1f);
}

// Sets load in sheet order, and the first one missing from the index ends the load with IdNotFound
// and no log line. Every set before button has its file, while button and every set after it have
// none.
TEST_F(AnimationsLoading, ASetMissingFromTheIndexStopsTheLoadingThere) {
    project.removeFromIndex(setPath(AnimationSheet::button));
    EXPECT_EQ(load(), std::unexpected(Error::IdNotFound));
    EXPECT_EQ(log, "");
    const size_t button = static_cast<size_t>(AnimationSheet::button);
    for (size_t i = 0; i < animationSheetCount; ++i) {
        EXPECT_EQ(animations().sets[i].set.file != nullptr, i < button) << animationSheets()[i].key;
    }
}

// A set file holding only an id lacks required members, so parsing fails with MissingField and a
// logged parse line, and load() returns that error.
TEST_F(AnimationsLoading, ABrokenSetFileIsReportedAndItsErrorReturned) {
    project.files[setPath(AnimationSheet::chest)] = R"({"id": "64a30921-f964-4265-a962-2436cd1b4c8f"})";
    EXPECT_EQ(load(), std::unexpected(Error::MissingField));
    EXPECT_THAT(log, testing::StartsWith("error: Error parsing json at "));
}

// animationNameSlot returns the index of an exact match in the sheet's list. 24 is barling's last
// slot, since it has 25 names. Case, doubled or trailing spaces, names barling lacks and the empty
// string all give no slot.
TEST(AnimationNames, MatchAWholeNameByteForByte) {
    const AnimationSheetInfo& barling = animationSheet(AnimationSheet::barling);
    const std::vector<std::pair<std::string_view, std::optional<size_t>>> cases{
        {"Spawn", 0},           {"Hit Particles", 9},
        {"4 Attack", 24},       {"Root", 5},
        {"hit particles", {}},  {"Hit  Particles", {}},
        {"Hit Particles ", {}}, {"Idle", {}},
        {"death", {}},          {"", {}},
    };
    for (const auto& [name, slot] : cases) {
        EXPECT_EQ(animationNameSlot(barling, name), slot) << name;
    }
}

// Pins the table's size, its ends, two name counts and one id. Every id must parse as a Uuid, and
// every key must start with the prefix that setPath strips.
TEST(AnimationSheets, HoldTheFixedKeysIdsAndNameCounts) {
    ASSERT_EQ(animationSheets().size(), 41u);
    EXPECT_EQ(animationSheets().front().key, "Animations\\animation-poses");
    EXPECT_EQ(animationSheets().back().key, "Animations\\wizardKey");
    EXPECT_EQ(animationSheet(AnimationSheet::pyssling).names.size(), 42u);
    EXPECT_EQ(animationSheet(AnimationSheet::barling).names.size(), 25u);
    EXPECT_EQ(animationSheet(AnimationSheet::button).id, "9a012004-d5bb-46ea-a829-d740a1f7d7b6");
    for (const AnimationSheetInfo& sheet : animationSheets()) {
        EXPECT_TRUE(Uuid::parse(sheet.id).has_value()) << sheet.key;
        EXPECT_TRUE(sheet.key.starts_with("Animations\\")) << sheet.key;
    }
}

// A name that the gem sheet does not list ends the process with status 3 and the unreachable-code
// panic, rather than returning emptyAnimation.
TEST(NamedAnimationsDeathTest, ANameOutsideTheSheetsListIsABrokenContract) {
    NamedAnimations named;
    named.sheet = &animationSheet(AnimationSheet::gem);
    named.fields = {&emptyAnimation()};
    EXPECT_EQ(&named.field("Idle"), &emptyAnimation());
    EXPECT_EXIT(named.field("Walk"), testing::ExitedWithCode(3), "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
