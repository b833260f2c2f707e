/*
 * Tests writeSaveFile and readSaveFile against the disk under a temporary directory. The writer
 * works through a FileSystem: it creates the save path plus ".tmp", writes, flushes, closes,
 * renames that file onto the save and then syncs the directory. FailingFileSystem wraps
 * DiskFileSystem, fails one chosen step, and counts closes and records renames and syncs, so the
 * tests can check that a failure leaves the old save, no temporary file, one close and one exact
 * log line. FifoWatchdog keeps a writer that blocks opening a FIFO at the temporary path from
 * hanging the test.
 */
#include "rich-save.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zvz {
namespace {

// A file that cannot be opened yields an empty string, since the stream buffer then gives no
// characters.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each value names the single operation that FailingFileSystem makes fail, and `nothing` passes
// every call through.
enum class Failing { nothing, create, write, flush, close, rename };

// The disk's file system with one operation made to fail: the create, the
// write that would carry byte `failingByte`, the flush, the close or the rename.
class FailingFileSystem final : public FileSystem {
  public:
    // failingByte matters only for Failing::write, where it is the offset of the first byte that
    // is not written.
    FailingFileSystem(Failing failing, size_t failingByte = 0)
        : failing_(failing), failingByte_(failingByte) {}

    // The failure comes before the disk is touched, so nothing is created at the path.
    Result<void> create(std::string_view path) override {
        if (failing_ == Failing::create) {
            return std::unexpected(Error::AccessDenied);
        }
        return disk_.create(path);
    }
    // createNew is passed through without any failure mode.
    Result<void> createNew(std::string_view path) override { return disk_.createNew(path); }
    Result<void> write(std::span<const uint8_t> bytes) override {
        // When this chunk would reach failingByte, only the bytes before it go to disk and the
        // write then fails. For example, with failingByte 10, 7 bytes written and a chunk of 5, 3
        // bytes are written; with failingByte 0 none are.
        if (failing_ == Failing::write && written_ + bytes.size() > failingByte_) {
            disk_.write(bytes.first(failingByte_ - written_));
            return std::unexpected(Error::WriteFailed);
        }
        // written_ grows only on writes that succeed.
        written_ += bytes.size();
        return disk_.write(bytes);
    }
    Result<void> flush() override {
        // Flushes are counted even when the call fails.
        ++flushes;
        if (failing_ == Failing::flush) {
            return std::unexpected(Error::InputOutput);
        }
        return disk_.flush();
    }
    Result<void> close() override {
        ++closes;
        // The real file is closed before the failure is reported, so the descriptor is released
        // and a failed close still counts as the single close the tests expect.
        const Result<void> closed = disk_.close();
        if (failing_ == Failing::close) {
            return std::unexpected(Error::WriteFailed);
        }
        return closed;
    }
    Result<void> rename(std::string_view from, std::string_view to) override {
        // A failed rename is not recorded, so `operations` lists only renames that reached the
        // disk.
        if (failing_ == Failing::rename) {
            return std::unexpected(Error::AccessDenied);
        }
        operations.push_back("rename to " + std::string(to));
        return disk_.rename(from, to);
    }
    Result<void> syncDirectoryOf(std::string_view path) override {
        operations.push_back("sync the directory of " + std::string(path));
        return disk_.syncDirectoryOf(path);
    }
    // Removal always passes through, so the writer's cleanup of the temporary file is never what
    // fails here.
    void remove(std::string_view path) override { disk_.remove(path); }

    int flushes = 0;
    int closes = 0;
    std::vector<std::string> operations; // renames and directory syncs, in order

  private:
    DiskFileSystem disk_;
    Failing failing_;
    size_t failingByte_;
    // The running total of bytes passed to the disk, used to find the chunk that holds
    // failingByte.
    size_t written_ = 0;
};

// Each test gets a fresh directory; savePath is absolute inside it and temporaryPath is where the
// writer stages its file.
class SaveFileWriterTest : public testing::Test {
  protected:
    TemporaryDirectory directory;
    const std::string savePath = directory.path("savefile.save");
    const std::string temporaryPath = savePath + ".tmp";
    const std::string oldSave = "the previous save";
};

TEST_F(SaveFileWriterTest, WritesTheRecordAndReplacesTheOldFile) {
    directory.write("savefile.save", oldSave);
    FailingFileSystem files(Failing::nothing);
    EXPECT_TRUE(writeSaveFile(test::richSave(), files, savePath).has_value());
    const std::vector<uint8_t> expected = encodeSaveData(test::richSave());
    EXPECT_EQ(contentOf(savePath), std::string(expected.begin(), expected.end()));
    // After the rename, no file may be left at the staging path.
    EXPECT_FALSE(std::filesystem::exists(temporaryPath));
    // The file on disk must also read back through the reader as the same record.
    EXPECT_EQ(readSaveFile(savePath).value(), test::richSave());
}

TEST_F(SaveFileWriterTest, AnyFailureKeepsTheOldSaveAndLeavesNoTemporaryFile) {
    // The encoded size bounds the write cases, so every failing offset lies inside the file.
    const size_t fileSize = encodeSaveData(test::richSave()).size();
    struct Case {
        Failing failing;
        size_t byte;
        Error error;
        std::string log;
    };
    // Each failure's line names the file that could not be written: the
    // temporary one, or the save it could not be put in place of.
    const std::string writeFailed = "error: Could not write save file \"" + temporaryPath + "\": ";
    std::vector<Case> cases = {
        {Failing::create, 0, Error::AccessDenied,
         "error: Could not create save file \"" + temporaryPath + "\": error.AccessDenied\n"},
        {Failing::flush, 0, Error::InputOutput,
         "error: Could not flush: error.InputOutput\n" + writeFailed + "error.InputOutput\n"},
        {Failing::close, 0, Error::WriteFailed, writeFailed + "error.WriteFailed\n"},
        {Failing::rename, 0, Error::AccessDenied,
         "error: Could not put save file \"" + temporaryPath + "\" in place of \"" + savePath +
             "\": error.AccessDenied\n"},
    };
    for (size_t byte = 0; byte < fileSize; byte += 7) {
        cases.push_back({Failing::write, byte, Error::WriteFailed, writeFailed + "error.WriteFailed\n"});
    }
    cases.push_back({Failing::write, fileSize - 1, Error::WriteFailed, writeFailed + "error.WriteFailed\n"});
    for (const Case& c : cases) {
        directory.write("savefile.save", oldSave);
        FailingFileSystem files(c.failing, c.byte);
        Result<void> written;
        const std::string log =
            test::capturedLog([&] { written = writeSaveFile(test::richSave(), files, savePath); });
        ASSERT_FALSE(written.has_value()) << int(c.failing) << " " << c.byte;
        EXPECT_EQ(written.error(), c.error);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(contentOf(savePath), oldSave);
        EXPECT_FALSE(std::filesystem::exists(temporaryPath));
        // Whatever failed after the create, the file was closed once.
        EXPECT_EQ(files.closes, c.failing == Failing::create ? 0 : 1);
    }
}

TEST_F(SaveFileWriterTest, ARelativePathIsRefusedAndCreatesNothing) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.root());
    // A plain name, an empty path and a drive-relative form that is not absolute either.
    for (const std::string_view path : {"savefile.save", "", "C:savefile.save"}) {
        FailingFileSystem files(Failing::nothing);
        Result<void> written;
        const std::string log =
            test::capturedLog([&] { written = writeSaveFile(test::richSave(), files, path); });
        EXPECT_EQ(written.error(), Error::PathIsNotAbsolute);
        EXPECT_EQ(log, fmt::format("error: Could not create save file \"{}\": Path is not absolute\n", path));
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.root()));
    std::filesystem::current_path(previous);
}

TEST_F(SaveFileWriterTest, AStaleTemporaryFileIsNeverReadAndTheNextSaveReplacesIt) {
    FailingFileSystem files(Failing::nothing);
    ASSERT_TRUE(writeSaveFile(test::newGameSave(), files, savePath).has_value());
    // A leftover staging file as a crash between write and rename would leave it.
    directory.write("savefile.save.tmp", "left by a crash");
    // The reader opens only the save path and returns the earlier save, not the leftover.
    EXPECT_EQ(readSaveFile(savePath).value(), test::newGameSave());
    FailingFileSystem again(Failing::nothing);
    // A new save must get past the stale file and replace it.
    ASSERT_TRUE(writeSaveFile(test::richSave(), again, savePath).has_value());
    EXPECT_FALSE(std::filesystem::exists(temporaryPath));
    EXPECT_EQ(readSaveFile(savePath).value(), test::richSave());
}

// Opens the reading end of `path` when a save takes longer than a second, so
// that a writer stuck opening a FIFO there comes back and the test fails
// instead of hanging. A slow save that meets no FIFO is no failure. The
// reading end stays open until the watchdog goes, so that nothing written
// meets a closed pipe.
class FifoWatchdog {
  public:
    // The thread waits up to one second for stop(). If stop() comes first it returns at once;
    // otherwise it opens the reading end, and this lets a writer blocked opening the FIFO for
    // writing continue.
    explicit FifoWatchdog(std::string path)
        : thread_([this, path = std::move(path)] {
              std::unique_lock lock(mutex_);
              // The predicate form ignores spurious wakeups and returns true only once done_ is
              // set.
              if (finished_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
                  return;
              }
              // O_NONBLOCK keeps this open from waiting on a writer itself, and O_CLOEXEC keeps
              // the descriptor out of child processes.
              reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              struct stat opened {};
              // A failed open, or anything that is not a FIFO, such as a slow save's regular file,
              // leaves freedAWriter_ false.
              freedAWriter_ = reader_ >= 0 && ::fstat(reader_, &opened) == 0 && S_ISFIFO(opened.st_mode);
          }) {}
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    // stop() joins the thread before the descriptor is closed, so the reading end outlives any
    // write that met it.
    ~FifoWatchdog() {
        stop();
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }

    // Whether a save stuck on a FIFO had to be freed.
    bool stop() {
        {
            // done_ is set under the mutex, so the thread cannot test the predicate and then miss
            // the notify.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        // A second call, such as the destructor's after the test's own, finds the thread already
        // joined.
        if (thread_.joinable()) {
            thread_.join();
        }
        // The join ensures the thread's write to freedAWriter_ is seen here.
        return freedAWriter_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool freedAWriter_ = false;
    int reader_ = -1;
    // Declared last, so the mutex, the condition variable and the flags are built before the
    // thread starts, because members are built in declaration order.
    std::thread thread_;
};

// Whatever stands at the temporary path is either stale, and replaced by a
// file of the save's own, or cannot be removed, and the save fails. Nothing
// there is ever opened or followed.
TEST_F(SaveFileWriterTest, WhateverStandsAtTheTemporaryPathIsNeverOpenedOrFollowed) {
    // A file outside the save's own paths, which a followed link would overwrite.
    const std::string outside = directory.path("elsewhere/precious");
    // A link target that does not exist; following the link would create it.
    const std::string missing = directory.path("elsewhere/missing");
    const std::string precious = "a file the save must not touch";
    struct Case {
        std::string name;
        std::function<void()> place;
        std::optional<Error> error; // none: the save succeeds
    };
    const std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temporaryPath.c_str(), 0644), 0); }, Error::NotRegularFile},
        {"a link to a file outside", [&] { std::filesystem::create_symlink(outside, temporaryPath); },
         Error::NotRegularFile},
        {"a link to a missing file outside", [&] { std::filesystem::create_symlink(missing, temporaryPath); },
         Error::NotRegularFile},
        {"a link to a directory outside",
         [&] { std::filesystem::create_directory_symlink(directory.path("elsewhere"), temporaryPath); },
         Error::NotRegularFile},
        {"a directory", [&] { directory.write("savefile.save.tmp/inside", "kept"); }, Error::IsDir},
        {"a file a crash left", [&] { directory.write("savefile.save.tmp", "half a save"); }, std::nullopt},
    };
    const std::vector<uint8_t> encoded = encodeSaveData(test::richSave());
    const std::string expected(encoded.begin(), encoded.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a clean start, whatever an earlier one left behind.
        std::filesystem::remove_all(temporaryPath);
        std::filesystem::remove(savePath);
        std::filesystem::remove(missing);
        // The precious file is rewritten each time, so a case that damaged it cannot hide a later
        // one.
        directory.write("elsewhere/precious", precious);
        directory.write("savefile.save", oldSave);
        c.place();
        // The real file system, since what is tested is how its create treats what stands at the
        // path.
        DiskFileSystem files;
        Result<void> written;
        std::string log;
        {
            // The watchdog is scoped so that its reading end is closed before the checks below.
            FifoWatchdog watchdog(temporaryPath);
            log = test::capturedLog([&] { written = writeSaveFile(test::richSave(), files, savePath); });
            // A true result means the writer blocked opening the FIFO and had to be freed.
            EXPECT_FALSE(watchdog.stop()) << "the save blocked";
        }
        EXPECT_EQ(contentOf(outside), precious);
        EXPECT_FALSE(std::filesystem::exists(missing));
        // symlink_status does not follow links, so this fails if the save itself became a link.
        EXPECT_EQ(std::filesystem::symlink_status(savePath).type(), std::filesystem::file_type::regular);
        if (c.error) {
            ASSERT_FALSE(written.has_value());
            EXPECT_EQ(written.error(), *c.error);
            EXPECT_EQ(log,
                      fmt::format("error: Could not create save file \"{}\": {}\n", temporaryPath, *c.error));
            EXPECT_EQ(contentOf(savePath), oldSave);
            // symlink_status also counts a dangling link as existing.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(temporaryPath)))
                << "what stood there is left alone";
            if (*c.error == Error::IsDir) {
                EXPECT_EQ(directory.read("savefile.save.tmp/inside"), "kept");
            }
        } else {
            EXPECT_TRUE(written.has_value()) << (written ? "" : errorName(written.error()));
            EXPECT_EQ(log, "");
            EXPECT_EQ(contentOf(savePath), expected);
            // After a successful save, nothing may remain at the staging path, whether a file or a
            // link.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporaryPath)));
        }
    }
}

TEST_F(SaveFileWriterTest, ReadingReportsRelativePathsUnopenableFilesAndTheSizeLimit) {
    // No file yet is how every game starts, and it is reported all the same.
    std::string log =
        test::capturedLog([&] { EXPECT_EQ(readSaveFile(savePath).error(), Error::FileNotFound); });
    EXPECT_EQ(log, "error: Could not load save file \"" + savePath + "\": error.FileNotFound\n");
    // A directory at the save path is reported as IsDir.
    std::filesystem::create_directory(savePath);
    log = test::capturedLog([&] { EXPECT_EQ(readSaveFile(savePath).error(), Error::IsDir); });
    EXPECT_EQ(log, "error: Could not load save file \"" + savePath + "\": error.IsDir\n");
    std::filesystem::remove(savePath);
    // A relative path is refused before any open and logs its own message.
    log = test::capturedLog(
        [&] { EXPECT_EQ(readSaveFile("savefile.save").error(), Error::PathIsNotAbsolute); });
    EXPECT_EQ(log, "error: Could not load save file \"savefile.save\": Path is not absolute\n");

    // A valid file padded to one byte below the limit reaches the decoder,
    // which refuses the padding; one more byte is too many to read at all.
    const std::vector<uint8_t> valid = encodeSaveData(test::richSave());
    std::string padded(valid.begin(), valid.end());
    // For example, a valid file of N bytes gains saveFileSizeLimit - 1 - N zero bytes, and the log
    // must report exactly that count.
    padded.resize(saveFileSizeLimit - 1, '\0');
    directory.write("savefile.save", padded);
    log = test::capturedLog([&] { EXPECT_EQ(readSaveFile(savePath).error(), Error::TrailingBytes); });
    EXPECT_EQ(log,
              fmt::format("error: Save file has {} bytes after its end\n", padded.size() - valid.size()));
    // At saveFileSizeLimit bytes the file is refused before decoding, with StreamTooLong and no
    // log line.
    padded.push_back('\0');
    directory.write("savefile.save", padded);
    log = test::capturedLog([&] { EXPECT_EQ(readSaveFile(savePath).error(), Error::StreamTooLong); });
    EXPECT_EQ(log, "");
}

// Without the directory's own sync a power loss after the rename could bring
// back the old file, or lose both.
TEST_F(SaveFileWriterTest, TheDirectoryIsSyncedAfterTheRename) {
    directory.write("savefile.save", oldSave);
    FailingFileSystem files(Failing::nothing);
    ASSERT_TRUE(writeSaveFile(test::richSave(), files, savePath).has_value());
    // The rename comes first and the directory sync of the save path second; only these two calls
    // are recorded, in that order.
    EXPECT_EQ(files.operations,
              (std::vector<std::string>{"rename to " + savePath, "sync the directory of " + savePath}));
}

} // namespace
} // namespace zvz
