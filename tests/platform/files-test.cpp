#include "platform/files.hpp"
#include "support/temporary-directory.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(ReadWholeFile, StopsAtTheLimit) {
    TemporaryDirectory directory;
    directory.write("small", std::string(9, 'x'));
    directory.write("limit", std::string(10, 'x'));

    EXPECT_EQ(readWholeFile(directory.path("small"), 10), std::string(9, 'x'));
    EXPECT_EQ(readWholeFile(directory.path("limit"), 10).error(), Error::StreamTooLong);
    EXPECT_EQ(readWholeFile(directory.path("missing"), 10).error(), Error::FileNotFound);
}

TEST(ReadWholeFile, BackslashesReachTheFileSystemAsSlashes) {
    TemporaryDirectory directory;
    directory.write("sub/file", "content");
    EXPECT_EQ(readWholeFile(directory.path("sub\\file"), 100), "content");
}

} // namespace
} // namespace zvz
