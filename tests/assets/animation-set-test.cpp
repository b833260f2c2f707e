/*
 * Tests reading animation set JSON and loading a set by asset id. frame, animation and setFile
 * build JSON text with every required key, letting a test replace or add keys, and parse runs it
 * through readJsonRecord<AnimationFile>. The format tests check the fields read, their order and
 * the error returned for each broken rule. The loading fixture sets a Project context and writes
 * files into a temporary directory. It maps ids to paths in the asset index, then checks the
 * result, what reached standard error and whether set.file was filled.
 */
#include "assets/animation-set.hpp"
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "assets/project.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

constexpr std::string_view setId = "272b25a0-71bf-4afb-8357-ab269f53a723";
constexpr std::string_view textureId = "00000000-0000-4000-8000-000000000001";

// `extra` is spliced in before the closing brace, so it must begin with a comma; the doubled
// braces are fmt escapes for literal ones.
std::string frame(std::string_view extra = "") {
    return fmt::format(R"({{"gridPos": [2, 1], "origin": [8, 15.5], "durationScale": 2{}}})", extra);
}

// One animation object with every key; `changed` gives other JSON texts for
// some of them, or adds keys.
std::string animation(std::vector<std::pair<std::string_view, std::string>> changed) {
    // The default fields, written in this order; any changed key keeps its place.
    std::vector<std::pair<std::string_view, std::string>> fields{
        {"name", "\"Idle\""},  {"frames", "[" + frame() + "]"}, {"offset", "[0, 32]"},
        {"spacing", "[1, 1]"}, {"gridSize", "[16, 16]"},        {"frameDuration", "0.25"},
    };
    for (auto& [key, value] : changed) {
        // A key already present has its text replaced; a new key is appended. A repeated key
        // therefore needs hand-written JSON, as the "name twice" case uses.
        const auto field = std::ranges::find(fields, key, &std::pair<std::string_view, std::string>::first);
        if (field == fields.end()) {
            fields.emplace_back(key, std::move(value));
        } else {
            field->second = std::move(value);
        }
    }
    std::string json;
    for (const auto& [key, value] : fields) {
        // The first field opens the object with "{", and each later one is joined by ", ".
        json += fmt::format("{}\"{}\": {}", json.empty() ? "{" : ", ", key, value);
    }
    return json + "}";
}

std::string animation(std::string_view name, std::string_view frames) {
    return animation({{"name", fmt::format("\"{}\"", name)}, {"frames", fmt::format("[{}]", frames)}});
}

// `extra` goes after the animations array inside the outer object; the "version twice" case adds a
// key there, and the syntax-error test adds a stray brace.
std::string setFile(std::string_view animations, std::string_view extra = "") {
    return fmt::format(R"({{"id": "{}", "textureId": "{}", "version": 3, "animations": [{}]{}}})", setId,
                       textureId, animations, extra);
}

Result<AnimationFile> parse(std::string_view text) {
    return readJsonText(text, readJsonRecord<AnimationFile>);
}

TEST(AnimationSetFile, ReadsEveryAnimationAndFrameInFileOrder) {
    // Keys in any order; unknown keys, an object among them, are skipped.
    const std::string text = setFile(
        animation("Idle", frame() + ", " + frame(R"(, "note": {"a": [1, 2]})")) + ", " +
        R"({"frameDuration": 0.1, "gridSize": [8, 4], "spacing": [0, 0], "offset": [3, 4], "frames": [],
           "name": "Idle"})" +
        ", " + animation("Hit Particles", frame()));
    const Result<AnimationFile> file = parse(text);
    ASSERT_TRUE(file.has_value()) << errorName(file.error());
    EXPECT_EQ(file->id, *Uuid::parse(setId));
    EXPECT_EQ(file->textureId, *Uuid::parse(textureId));
    EXPECT_EQ(file->version, 3u);
    ASSERT_EQ(file->animations.size(), 3u);

    const Animation& first = file->animations[0];
    EXPECT_EQ(first.name, "Idle");
    ASSERT_EQ(first.frames.size(), 2u);
    EXPECT_EQ(first.frames[1].gridPos.x, 2.0f);
    EXPECT_EQ(first.frames[1].gridPos.y, 1.0f);
    EXPECT_EQ(first.frames[1].origin.y, 15.5f);
    EXPECT_EQ(first.frames[1].durationScale, 2.0f);
    EXPECT_EQ(first.offset.y, 32.0f);
    EXPECT_EQ(first.spacing.x, 1.0f);
    EXPECT_EQ(first.gridSize.x, 16.0f);
    EXPECT_EQ(first.frameDuration, 0.25f);

    // Two animations of one name both stay, in file order; an empty frame list reads.
    EXPECT_EQ(file->animations[1].name, "Idle");
    EXPECT_TRUE(file->animations[1].frames.empty());
    EXPECT_EQ(file->animations[1].offset.x, 3.0f);
    EXPECT_EQ(file->animations[2].name, "Hit Particles");

    // An empty animations array reads as an empty list, not as a missing field.
    const Result<AnimationFile> empty = parse(setFile(""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->animations.empty());
}

TEST(AnimationSetFile, BreakingTheFormatIsTheErrorOfItsRule) {
    // Each case breaks one rule. A missing key gives MissingField and a repeated key
    // DuplicateField. A wrong JSON type, such as a string for a number, an object for an array or
    // an array of the wrong length, gives UnexpectedToken, and a short UUID gives LengthMismatch.
    const std::vector<std::tuple<std::string_view, std::string, Error>> cases{
        {"no version",
         fmt::format(R"({{"id": "{}", "textureId": "{}", "animations": []}})", setId, textureId),
         Error::MissingField},
        {"version twice", setFile("", R"(, "version": 4)"), Error::DuplicateField},
        {"version text",
         fmt::format(R"({{"id": "{}", "textureId": "{}", "version": "3", "animations": []}})", setId,
                     textureId),
         Error::UnexpectedToken},
        {"texture id short",
         fmt::format(R"({{"id": "{}", "textureId": "abc", "version": 1, "animations": []}})", setId),
         Error::LengthMismatch},
        {"animations object",
         fmt::format(R"({{"id": "{}", "textureId": "{}", "version": 1, "animations": {{}}}})", setId,
                     textureId),
         Error::UnexpectedToken},
        {"grid size of one", setFile(animation({{"gridSize", "[16]"}})), Error::UnexpectedToken},
        {"grid size of three", setFile(animation({{"gridSize", "[16, 16, 16]"}})), Error::UnexpectedToken},
        {"grid size a number", setFile(animation({{"gridSize", "16"}})), Error::UnexpectedToken},
        {"offset missing", setFile(R"({"name": "Idle", "frames": [], "spacing": [1, 1], "gridSize": [16, 16],
                                     "frameDuration": 0.25})"),
         Error::MissingField},
        {"frame without origin", setFile(animation("Idle", R"({"gridPos": [0, 0], "durationScale": 1})")),
         Error::MissingField},
        {"name a number", setFile(animation({{"name", "7"}})), Error::UnexpectedToken},
        {"duration a string", setFile(animation({{"frameDuration", "\"0.25\""}})), Error::UnexpectedToken},
        {"name twice", setFile(R"({"name": "Idle", "frames": [], "name": "Walk", "offset": [0, 0],
                                   "spacing": [1, 1], "gridSize": [16, 16], "frameDuration": 0.25})"),
         Error::DuplicateField},
    };
    for (const auto& [what, text, error] : cases) {
        // On failure, prints the case name and the full text.
        EXPECT_EQ(parse(text), std::unexpected(error)) << what << "\n" << text;
    }
}

class AnimationSetLoading : public testing::Test {
  protected:
    // An empty Project; `index` fills its asset index, which loadAnimationSet consults.
    AnimationSetLoading() { registry.setContext(Project{}); }

    void index(std::string_view id, std::string_view relativePath) {
        // Joined with a backslash, yet the failure test expects a forward slash at that point in
        // the error line, so the loader turns the separator around before naming the path.
        registry.context<Project>().assetIndex.getOrPut(*Uuid::parse(id)) =
            directory.root().string() + "\\" + std::string(relativePath);
    }

    TemporaryDirectory directory;
    Registry registry;
};

TEST_F(AnimationSetLoading, FindsTheFileByItsAssetIdWhateverItIsCalled) {
    directory.write("sheets/not-named-after-it.json", setFile(animation("Walk", frame())));
    index(setId, "sheets/not-named-after-it.json");
    // `file` stays null until a load succeeds.
    AnimationSet set{.asset = *Uuid::parse(setId), .file = nullptr};
    const test::CapturedOutput output =
        test::capturedOutput([&] { ASSERT_TRUE(loadAnimationSet(set, registry).has_value()); });
    EXPECT_EQ(output.standardError, "");
    ASSERT_NE(set.file, nullptr);
    EXPECT_EQ(set.file->animations.size(), 1u);

    // Copies share the one file.
    const AnimationSet copy = set;
    EXPECT_EQ(copy.find("Walk"), set.find("Walk"));
    // find is case-sensitive and returns null for an unknown name.
    EXPECT_EQ(set.find("walk"), nullptr);
}

TEST_F(AnimationSetLoading, AnIdMissingFromTheIndexIsIdNotFoundWithoutALine) {
    // With no entry in the index, the load fails with IdNotFound and writes nothing, unlike the
    // file errors below.
    AnimationSet set{.asset = *Uuid::parse(setId), .file = nullptr};
    const test::CapturedOutput output = test::capturedOutput(
        [&] { EXPECT_EQ(loadAnimationSet(set, registry), std::unexpected(Error::IdNotFound)); });
    EXPECT_EQ(output.standardError, "");
    EXPECT_EQ(set.file, nullptr);
}

TEST_F(AnimationSetLoading, AFileThatCannotBeOpenedOrReadIsReported) {
    // The path is indexed but no file exists yet, so the load reports FileNotFound in a line that
    // names the path.
    index(setId, "sheets/gone.animations.json");
    AnimationSet set{.asset = *Uuid::parse(setId), .file = nullptr};
    test::CapturedOutput output = test::capturedOutput(
        [&] { EXPECT_EQ(loadAnimationSet(set, registry), std::unexpected(Error::FileNotFound)); });
    EXPECT_EQ(output.standardError, "error: Could not load json file \"" + directory.root().string() +
                                        "/sheets/gone.animations.json\": error.FileNotFound\n");

    // The extra brace leaves text after the object, giving SyntaxError; after both failures
    // set.file is still null.
    directory.write("sheets/gone.animations.json", setFile("", "}"));
    output = test::capturedOutput(
        [&] { EXPECT_EQ(loadAnimationSet(set, registry), std::unexpected(Error::SyntaxError)); });
    EXPECT_THAT(output.standardError, testing::StartsWith("error: Error parsing json at "));
    EXPECT_EQ(set.file, nullptr);
}

} // namespace
} // namespace zvz
