// The log lines of a long in-process run, looked at while it runs: standard
// error goes to a file, and every `take` hands back the whole lines written
// since the last one and passes them on to the standard error the run
// started with, so they are still seen. The file is named at the start and
// left behind when the process dies before the tap is done with it: a crash's
// own report is the last thing in it.
#pragma once

#include <string>
#include <vector>

namespace zvz::test {

// An error line, colour or not, other than the two the save reader logs when
// a fresh game finds no save file: those are the game's own news that it
// starts afresh, and every other error line of a random run is a fault.
bool unexpectedErrorLine(const std::string& line);

class LogTap {
  public:
    explicit LogTap(std::string path);
    ~LogTap();
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    std::vector<std::string> take();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int savedError_ = -1;
    int reader_ = -1;
    std::string partial_;
};

} // namespace zvz::test
