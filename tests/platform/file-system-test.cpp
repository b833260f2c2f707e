#include "platform/file-system.hpp"
#include "support/temporary-directory.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvz {
namespace {

// A new file is made only where nothing stands; whatever stands there, a
// link that leads nowhere included, stays as it was and nothing it leads
// to is touched.
TEST(CreateNew, MakesAFileOnlyWhereNothingStands) {
    TemporaryDirectory directory;
    const std::string path = directory.path("kept");
    const std::string outside = directory.path("outside");
    struct Case {
        std::string name;
        std::function<void()> place;
        std::optional<Error> error; // none: the file is made
        std::string earlier = {};   // a file that must keep "an earlier copy"
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, std::nullopt},
        {"a file", [&] { directory.write("kept", "an earlier copy"); }, Error::PathAlreadyExists, "kept"},
        {"a link to a file", [&] { std::filesystem::create_symlink(outside, path); },
         Error::PathAlreadyExists},
        {"a link to nothing", [&] { std::filesystem::create_symlink(directory.path("missing"), path); },
         Error::PathAlreadyExists},
        {"a directory", [&] { directory.write("kept/inside", "an earlier copy"); }, Error::PathAlreadyExists,
         "kept/inside"},
    };
    const std::vector<uint8_t> bytes{'n', 'e', 'w'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        std::filesystem::remove(directory.path("missing"));
        directory.write("outside", "not the game's");
        c.place();
        DiskFileSystem files;
        const Result<void> created = files.createNew(path);
        if (c.error) {
            ASSERT_FALSE(created.has_value());
            EXPECT_EQ(created.error(), *c.error);
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
            EXPECT_EQ(directory.read("outside"), "not the game's");
            EXPECT_FALSE(std::filesystem::exists(directory.path("missing")));
            if (!c.earlier.empty()) {
                EXPECT_EQ(directory.read(c.earlier), "an earlier copy");
            }
        } else {
            ASSERT_TRUE(created.has_value());
            EXPECT_TRUE(files.write(bytes).has_value());
            EXPECT_TRUE(files.close().has_value());
            EXPECT_EQ(directory.read("kept"), "new");
        }
    }
}

} // namespace
} // namespace zvz
