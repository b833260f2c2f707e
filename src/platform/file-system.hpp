// Writing a file whole and putting it in place: the operations the save
// writer needs, behind an interface so that tests can make any one of them
// fail. One file is open for writing at a time.
#pragma once

#include "platform/error.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zvz {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens `path` for writing as a new regular file of its own making. A
    // regular file already there is replaced; a link, FIFO, device or
    // directory there is left alone, never followed or opened, and the create
    // fails (`NotRegularFile`, `IsDir`).
    virtual Result<void> create(std::string_view path) = 0;
    // Opens `path` for writing as a new regular file only where nothing
    // stands: anything there, a file, a link or a directory, is left as it
    // is and the create fails (`PathAlreadyExists`).
    virtual Result<void> createNew(std::string_view path) = 0;
    virtual Result<void> write(std::span<const uint8_t> bytes) = 0;
    // Until the written bytes are on the storage device.
    virtual Result<void> flush() = 0;
    virtual Result<void> close() = 0;
    // Replaces `to` with `from` in one step.
    virtual Result<void> rename(std::string_view from, std::string_view to) = 0;
    // Until the directory holding `path`, a rename into it among its
    // changes, is on the storage device.
    virtual Result<void> syncDirectoryOf(std::string_view path) = 0;
    // Best effort: a file that cannot be removed stays.
    virtual void remove(std::string_view path) = 0;
};

// The machine's own file system. Paths are taken in the game's form and
// handed over in the slash form.
class DiskFileSystem final : public FileSystem {
  public:
    DiskFileSystem() = default;
    DiskFileSystem(const DiskFileSystem&) = delete;
    DiskFileSystem& operator=(const DiskFileSystem&) = delete;
    ~DiskFileSystem() override;

    Result<void> create(std::string_view path) override;
    Result<void> createNew(std::string_view path) override;
    Result<void> write(std::span<const uint8_t> bytes) override;
    Result<void> flush() override;
    Result<void> close() override;
    Result<void> rename(std::string_view from, std::string_view to) override;
    Result<void> syncDirectoryOf(std::string_view path) override;
    void remove(std::string_view path) override;

  private:
    // The exclusive open both creates end in.
    Result<void> openNew(const std::string& converted);

    int descriptor_ = -1;
};

} // namespace zvz
