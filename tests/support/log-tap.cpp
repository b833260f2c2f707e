/*
 * Standard error is sent into a file while a second descriptor reads that file from its start, so
 * take drains the new bytes, echoes them to the saved stderr and splits them into whole lines. The
 * destructor drains once more, restores stderr and removes the file.
 */
#include "support/log-tap.hpp"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace zvz::test {

bool unexpectedErrorLine(const std::string& line) {
    // Colour escape codes are stripped first so a coloured error prefix still starts with "error".
    static const std::regex colour("\x1b\\[[0-9;]*m");
    static const std::regex missingSave(
        R"(error: (Could not load save file .*: error\.FileNotFound|Could not load savefile: error\.FileNotFound))");
    const std::string plain = std::regex_replace(line, colour, "");
    return plain.starts_with("error") && !std::regex_match(plain, missingSave);
}

LogTap::LogTap(std::string path) : path_(std::move(path)) {
    // Flushed before the swap so output already buffered lands on the old stderr, not in the file.
    std::fflush(stderr);
    savedError_ = dup(STDERR_FILENO);
    // Truncated so each tap starts empty; the reader, opened afterwards, begins at offset zero and
    // sees every byte.
    const int writer = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    reader_ = open(path_.c_str(), O_RDONLY);
    if (savedError_ < 0 || writer < 0 || reader_ < 0) {
        std::perror(path_.c_str());
        std::abort();
    }
    const std::string note = "log lines go to " + path_ + "\n";
    static_cast<void>(write(savedError_, note.data(), note.size()));
    dup2(writer, STDERR_FILENO);
    close(writer);
}

LogTap::~LogTap() {
    take();
    std::fflush(stderr);
    dup2(savedError_, STDERR_FILENO);
    close(savedError_);
    close(reader_);
    unlink(path_.c_str());
}

std::vector<std::string> LogTap::take() {
    // Flushing first makes text still in the stdio buffer reach the file before the read.
    std::fflush(stderr);
    std::array<char, 4096> buffer;
    ssize_t count = 0;
    while ((count = read(reader_, buffer.data(), buffer.size())) > 0) {
        static_cast<void>(write(savedError_, buffer.data(), static_cast<size_t>(count)));
        partial_.append(buffer.data(), static_cast<size_t>(count));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // Bytes after the last line feed stay in partial_ until a later take completes the line.
    for (size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', start)) {
        lines.push_back(partial_.substr(start, end - start));
        start = end + 1;
    }
    partial_.erase(0, start);
    return lines;
}

} // namespace zvz::test
