/*
 * Checks path helpers that accept both slash and backslash separators. It covers which forms count
 * as absolute, where joinPath adds a separator, the conversion to the file-system form, base
 * names, and realPath's error for a directory that does not exist.
 */
#include "platform/paths.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(Paths, AbsoluteOrRelative) {
    // A path is absolute with a leading slash, a double-backslash prefix, or a drive letter
    // followed by a separator. A bare "C:" or "C:games" is not absolute, and neither is an empty
    // path.
    const std::vector<std::pair<std::string_view, bool>> cases{
        {"/home/game", true}, {"\\\\server\\share", true}, {"\\\\.\\device", true}, {"\\\\?\\C:\\x", true},
        {"C:\\games", true},  {"c:/games", true},          {"C:games", false},      {"", false},
        {"project", false},   {"./project", false},        {"C:", false},
    };
    for (const auto& [path, absolute] : cases) {
        EXPECT_EQ(isAbsolutePath(path), absolute) << path;
    }
}

TEST(Paths, JoinAddsOneBackslash) {
    // A backslash is added only when neither side brings a separator: "/games/demo" and "cache"
    // give "/games/demo\\cache". When either side has one, as in "/games/demo" and "/cache", they
    // are simply joined. Slashes inside the second part stay as they are.
    const std::vector<std::tuple<std::string_view, std::string_view, std::string_view>> cases{
        {"/games/demo", "cache", "/games/demo\\cache"},
        {"/games/demo/", "cache", "/games/demo/cache"},
        {"/games/demo\\", "cache", "/games/demo\\cache"},
        {"/games/demo", "/cache", "/games/demo/cache"},
        {"/games/demo", "scenes/start.scene.json", "/games/demo\\scenes/start.scene.json"},
    };
    for (const auto& [first, second, joined] : cases) {
        EXPECT_EQ(joinPath(first, second), joined);
    }
}

TEST(Paths, FileSystemFormAndBaseName) {
    // Every backslash becomes a slash.
    EXPECT_EQ(fileSystemPath("/games/demo\\cache\\index.json"), "/games/demo/cache/index.json");
    // The base name is what follows the last separator of either kind, or the whole string when
    // there is none.
    EXPECT_EQ(baseName("a/b\\c.png"), "c.png");
    EXPECT_EQ(baseName("a\\b/c.png"), "c.png");
    EXPECT_EQ(baseName("c.png"), "c.png");
}

TEST(Paths, RealPathOfMissingDirectoryIsFileNotFound) {
    const auto resolved = realPath("no-such-directory-anywhere");
    ASSERT_FALSE(resolved.has_value());
    EXPECT_EQ(resolved.error(), Error::FileNotFound);
}

} // namespace
} // namespace zvz
