/*
 * Tests loadProjectAndIndex, which reads project.json for the entry scene, then cache/index.json,
 * which maps ids to description files. It then reads each description whose file name marks it as
 * a texture, sound, music or font and fills the Project's maps from it. Index paths and relative
 * asset paths are joined to the project directory, and absolute asset paths are kept as written.
 * Loading stops at the first missing or broken file with that file's Error and keeps what was read
 * before it. The failure is reported on stderr.
 */
#include "assets/numbered-ids.hpp"
#include "assets/project.hpp"
#include "platform/paths.hpp"
#include "support/temporary-directory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using testing::ElementsAre;
using testing::Pair;

using test::id;
using test::idText;

// Builds a minimal description: the id of n and one path field under the given key.
std::string description(int n, std::string_view pathKey, std::string_view path) {
    return fmt::format(R"({{"id": "{}", "{}": "{}"}})", idText(n), pathKey, path);
}

class ProjectLoading : public testing::Test {
  protected:
    std::string projectDirectory() const { return directory.root().string(); }

    // stderr from the load is kept in log for the tests to inspect. stdout is captured only to
    // keep it out of the test output.
    Result<void> load() {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const Result<void> loaded =
            loadProjectAndIndex(project, projectDirectory(), joinPath(projectDirectory(), "cache"));
        log = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return loaded;
    }

    TemporaryDirectory directory;
    Project project;
    std::string log;
};

// The index mixes separators and kinds, and the expectations below check four things. Backslashes
// in index paths come out as forward slashes. Each path is joined to the root with a backslash.
// Index order is kept. A scene file is indexed but lands in no kind map. The upper-case
// .TEXTURE.json entry is never opened, since its file does not exist and the load still succeeds.
TEST_F(ProjectLoading, ReadsTheEntrySceneTheIndexAndTheDescriptions) {
    directory.write("project.json", fmt::format(R"({{"entryScene": "{}", "name": "skipped"}})", idText(9)));
    directory.write("cache/index.json",
                    fmt::format(R"({{
        "{}": "textures\\hero.texture.json",
        "{}": "sounds/jump.sound.json",
        "{}": "scenes\\start.scene.json",
        "{}": "textures/other.texture.json",
        "{}": "music/theme.music.json",
        "{}": "fonts/ui.font.json",
        "{}": "textures/upper.TEXTURE.json"
    }})",
                                idText(1), idText(2), idText(9), idText(3), idText(4), idText(5), idText(6)));
    // The kind maps go by the id inside each file; two textures share id 11.
    directory.write("textures/hero.texture.json", description(11, "textureFilePath", "images\\\\hero.png"));
    // Unknown fields are skipped, even nested ones, and the id may come after the path.
    directory.write("sounds/jump.sound.json",
                    R"({"extra": [1, {"a": 2}], "soundFilePath": "/sounds/jump.wav", "id": ")" + idText(12) +
                        "\"}");
    // This file has the same id as the hero texture and comes later in the index, so only its path
    // remains in textures.
    directory.write("textures/other.texture.json", description(11, "textureFilePath", "images/other.png"));
    directory.write("music/theme.music.json", description(14, "musicFilePath", "theme.ogg"));
    directory.write("fonts/ui.font.json", description(15, "fontFilePath", "C:/fonts/ui.ttf"));

    ASSERT_TRUE(load().has_value()) << log;
    EXPECT_EQ(log, "");
    const std::string root = projectDirectory();
    EXPECT_EQ(project.entryScene, id(9));
    EXPECT_THAT(project.assetIndex, ElementsAre(Pair(id(1), root + "\\textures/hero.texture.json"),
                                                Pair(id(2), root + "\\sounds/jump.sound.json"),
                                                Pair(id(9), root + "\\scenes/start.scene.json"),
                                                Pair(id(3), root + "\\textures/other.texture.json"),
                                                Pair(id(4), root + "\\music/theme.music.json"),
                                                Pair(id(5), root + "\\fonts/ui.font.json"),
                                                Pair(id(6), root + "\\textures/upper.TEXTURE.json")));
    // Relative asset paths are joined to the root. The absolute sound path and the drive-letter
    // font path are kept unchanged.
    EXPECT_THAT(project.textures, ElementsAre(Pair(id(11), root + "\\images/other.png")));
    EXPECT_THAT(project.sounds, ElementsAre(Pair(id(12), "/sounds/jump.wav")));
    EXPECT_THAT(project.music, ElementsAre(Pair(id(14), root + "\\theme.ogg")));
    EXPECT_THAT(project.fonts, ElementsAre(Pair(id(15), "C:/fonts/ui.ttf")));
    // The entry scene's file is found by looking up its id in the index.
    EXPECT_EQ(projectEntryScenePath(project), root + "\\scenes/start.scene.json");
}

// A missing entry scene and an explicit null both leave it empty. A scene id that the index lacks
// is still stored, and the load succeeds, but projectEntryScenePath then has no path to give.
TEST_F(ProjectLoading, AnEntrySceneIsOptionalAndCountsOnlyWhenTheIndexHoldsIt) {
    directory.write("cache/index.json", "{}");
    for (const std::string_view settings : {"{}", R"({"entryScene": null})"}) {
        directory.write("project.json", settings);
        ASSERT_TRUE(load().has_value()) << log;
        EXPECT_FALSE(project.entryScene.has_value()) << settings;
        EXPECT_EQ(project.assetIndex.size(), 0u);
    }
    directory.write("project.json", fmt::format(R"({{"entryScene": "{}"}})", idText(7)));
    ASSERT_TRUE(load().has_value());
    EXPECT_EQ(project.entryScene, id(7));
    EXPECT_EQ(projectEntryScenePath(project), std::nullopt);
}

// Each case writes only the files it gives, so a nullopt means the file is absent. An index key
// that is not a UUID is a SyntaxError rather than a UUID error. Text after the index object is a
// SyntaxError as well.
TEST_F(ProjectLoading, BrokenFilesEndTheLoadWithTheirError) {
    const std::string validIndex = fmt::format(R"({{"{}": "a.sound.json"}})", idText(1));
    const std::string validSound = description(2, "soundFilePath", "a.wav");
    struct Case {
        std::string_view what;
        std::optional<std::string> projectFile;
        std::optional<std::string> indexFile;
        std::optional<std::string> soundFile;
        Error error;
    };
    const std::vector<Case> cases{
        {"no project file", std::nullopt, validIndex, validSound, Error::FileNotFound},
        {"project is an array", "[]", validIndex, validSound, Error::UnexpectedToken},
        {"entry scene number", R"({"entryScene": 5})", validIndex, validSound, Error::UnexpectedToken},
        {"entry scene twice", R"({"entryScene": null, "entryScene": null})", validIndex, validSound,
         Error::DuplicateField},
        {"entry scene short", fmt::format(R"({{"entryScene": "{}"}})", idText(1).substr(1)), validIndex,
         validSound, Error::LengthMismatch},
        {"entry scene no id", R"({"entryScene": "not-an-id-but-thirty-six-characters!"})", validIndex,
         validSound, Error::InvalidCharacter},
        {"no index", "{}", std::nullopt, validSound, Error::FileNotFound},
        {"index key no id", "{}", R"({"abc": "a.sound.json"})", validSound, Error::SyntaxError},
        {"index id twice", "{}", fmt::format(R"({{"{0}": "a", "{0}": "b"}})", idText(1)), validSound,
         Error::DuplicateField},
        {"index path number", "{}", fmt::format(R"({{"{}": 5}})", idText(1)), validSound,
         Error::UnexpectedToken},
        {"index trailing text", "{}", validIndex + "}", validSound, Error::SyntaxError},
        {"no description", "{}", validIndex, std::nullopt, Error::FileNotFound},
        {"description without path", "{}", validIndex, fmt::format(R"({{"id": "{}"}})", idText(2)),
         Error::MissingField},
        {"description id number", "{}", validIndex, R"({"id": 2, "soundFilePath": "a.wav"})",
         Error::UnexpectedToken},
    };
    for (const Case& c : cases) {
        // Files left by the previous case are removed first, including the cache directory, so
        // each case sees only its own files.
        std::filesystem::remove_all(directory.root() / "cache");
        std::filesystem::remove(directory.root() / "project.json");
        std::filesystem::remove(directory.root() / "a.sound.json");
        for (const auto& [name, content] :
             {std::pair{"project.json", c.projectFile}, std::pair{"cache/index.json", c.indexFile},
              std::pair{"a.sound.json", c.soundFile}}) {
            if (content) {
                directory.write(name, *content);
            }
        }
        // The project is reset so that a sound left from an earlier case cannot affect the check
        // below.
        project = Project{};
        EXPECT_EQ(load(), std::unexpected(c.error)) << c.what;
        EXPECT_EQ(project.sounds.size(), 0u) << c.what;
    }
}

// project.json is present but the index is missing. The entry scene, read first, stays set after
// the failure, and the logged path joins the index to the root with a forward slash.
TEST_F(ProjectLoading, WhatWasReadBeforeAFailureStays) {
    directory.write("project.json", fmt::format(R"({{"entryScene": "{}"}})", idText(3)));
    EXPECT_EQ(load(), std::unexpected(Error::FileNotFound));
    EXPECT_EQ(project.entryScene, id(3));
    EXPECT_EQ(log, "error: Could not load json file \"" + projectDirectory() +
                       "/cache/index.json\": error.FileNotFound\n");
}

} // namespace
} // namespace zvz
