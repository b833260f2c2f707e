/*
 * Checks readWholeFile's size limit, its handling of backslashes, a NUL byte and anything but a
 * plain file, along with checkRegularFile and the name errorFromErrno gives to ENOSPC. Each check
 * runs on files made in a temporary directory.
 */
#include "platform/files.hpp"
#include "support/temporary-directory.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zvz {
namespace {

TEST(ReadWholeFile, StopsAtTheLimit) {
    TemporaryDirectory directory;
    directory.write("small", std::string(9, 'x'));
    directory.write("limit", std::string(10, 'x'));

    EXPECT_EQ(readWholeFile(directory.path("small"), 10), std::string(9, 'x'));
    // The limit excludes its own size: 9 bytes read under a limit of 10, while exactly 10 bytes
    // fail with StreamTooLong.
    EXPECT_EQ(readWholeFile(directory.path("limit"), 10).error(), Error::StreamTooLong);
    EXPECT_EQ(readWholeFile(directory.path("missing"), 10).error(), Error::FileNotFound);
}

TEST(ReadWholeFile, BackslashesReachTheFileSystemAsSlashes) {
    TemporaryDirectory directory;
    directory.write("sub/file", "content");
    // The path is written with a backslash yet reaches the file made as "sub/file".
    EXPECT_EQ(readWholeFile(directory.path("sub\\file"), 100), "content");
}

TEST(ReadWholeFile, RefusesANulInThePathAndAnythingButAPlainFile) {
    TemporaryDirectory directory;
    directory.write("file", "content");
    // The three-byte suffix puts a NUL after the name; the path is refused as BadPathName rather
    // than cut short at the NUL.
    EXPECT_EQ(readWholeFile(directory.path("file") + std::string("\0.x", 3), 100).error(),
              Error::BadPathName);
    // An empty name gives the temporary directory itself.
    EXPECT_EQ(readWholeFile(directory.path(""), 100).error(), Error::IsDir);
    const std::string fifo = directory.path("fifo");
    // A named pipe is neither a file nor a directory; the assertion stops the test if it cannot be
    // made.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readWholeFile(fifo, 100).error(), Error::NotRegularFile);
    EXPECT_EQ(checkRegularFile(fifo).error(), Error::NotRegularFile);
    EXPECT_TRUE(checkRegularFile(directory.path("file")).has_value());
}

// A disk out of blocks and one out of inodes report alike.
TEST(ErrorFromErrno, ADiskWithNoSpaceLeftIsNamedAsSuch) {
    EXPECT_EQ(errorName(errorFromErrno(ENOSPC)), "NoSpaceLeft");
}

} // namespace
} // namespace zvz
