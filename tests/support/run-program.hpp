// Runs a program to its end and keeps what it printed and its exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zvz {

struct ProgramRun {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string standardOutput;
    std::string standardError;
};

struct ProgramLaunch {
    std::vector<std::string> args;        // args[0] is the program
    std::vector<std::string> environment; // NAME=value entries added to (or replacing) the test's own
    std::vector<std::string> removedVariables;
    std::optional<std::string> workingDirectory;
};

class RunningProgram {
  public:
    explicit RunningProgram(const ProgramLaunch& launch);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    int pid() const { return pid_; }
    // The run so far, once the program has ended; nothing while it runs.
    std::optional<ProgramRun> poll();
    ProgramRun wait();
    std::string standardErrorSoFar() const;

  private:
    ProgramRun finish(int waitStatus);

    int pid_ = -1;
    std::string outputPath_;
    std::string errorPath_;
};

ProgramRun runProgram(const ProgramLaunch& launch);

} // namespace zvz
