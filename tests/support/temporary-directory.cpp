/*
 * Makes a fresh directory under the system's temporary directory with mkdtemp and keeps its path
 * for the object's life. It builds paths from it, writes and reads whole files in binary, and
 * removes the tree when the object goes.
 */
#include "support/temporary-directory.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zvz {

TemporaryDirectory::TemporaryDirectory() {
    // mkdtemp fills in the trailing X's in place, so this string is the buffer that receives the
    // unique name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zvz-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // The error_code overload keeps the destructor from throwing; a directory that cannot be
    // removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TemporaryDirectory::path(std::string_view relative) const {
    return (root_ / relative).string();
}

void TemporaryDirectory::write(std::string_view relative, std::string_view content) const {
    const std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TemporaryDirectory::read(std::string_view relative) const {
    std::ifstream file(root_ / relative, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the iterator starts at its end and
    // the result is empty.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace zvz
