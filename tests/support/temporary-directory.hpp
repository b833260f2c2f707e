// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zvz {

class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(std::string_view relative) const;
    // Writes `content` to `relative`, creating the directories on the way.
    void write(std::string_view relative, std::string_view content) const;
    // The whole content of `relative`; empty when it cannot be read.
    std::string read(std::string_view relative) const;

  private:
    std::filesystem::path root_;
};

} // namespace zvz
