/*
 * Starts a program with posix_spawn, with its standard output and error sent to two temporary
 * files, and collects their contents and the exit status once it ends. poll checks without
 * blocking and wait blocks; both end in finish, which sets pid_ to -1 so that the destructor kills
 * and reaps only a child still running. The destructor removes both files in every case.
 * runProgram is the blocking, one-call form.
 */
#include "support/run-program.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zvz {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// mkstemp creates a file under a unique name, for example "zvz-out-" plus six characters. The
// descriptor is closed at once because the child reopens the path by name.
std::string temporaryFile(const char* tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("zvz-") + tag + "-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    close(fd);
    return pattern;
}

// Drops each inherited NAME=value entry whose name, the text before '=', matches an entry of
// launch.environment or is listed in removedVariables, then appends the launch's entries. For
// example, an inherited HOME=/a and a launch's HOME=/b leave only HOME=/b.
std::vector<std::string> childEnvironment(const ProgramLaunch& launch) {
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = nameOf(*entry);
        const bool replaced =
            std::ranges::any_of(launch.environment, [&](auto& e) { return nameOf(e) == name; });
        const bool removed =
            std::ranges::find(launch.removedVariables, name) != launch.removedVariables.end();
        if (!replaced && !removed) {
            entries.emplace_back(*entry);
        }
    }
    entries.insert(entries.end(), launch.environment.begin(), launch.environment.end());
    return entries;
}

// The pointers point into the strings' buffers, so `texts` must outlive them and must not change.
// The final nullptr ends the list, as argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

RunningProgram::RunningProgram(const ProgramLaunch& launch)
    : outputPath_(temporaryFile("out")), errorPath_(temporaryFile("err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // There is no O_CREAT, because temporaryFile has already created both files.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath_.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath_.c_str(), O_WRONLY | O_TRUNC, 0);
    if (launch.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDirectory->c_str());
    }
    std::vector<std::string> args = launch.args;
    std::vector<std::string> environment = childEnvironment(launch);
    auto argPointers = pointers(args);
    auto environmentPointers = pointers(environment);
    // `args` must not be empty. The path is used as given, with no PATH search.
    const int failed = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argPointers.data(),
                                   environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number rather than setting errno.
    if (failed != 0) {
        throw std::runtime_error("could not start " + args[0] + ": " + std::strerror(failed));
    }
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outputPath_.c_str());
    std::remove(errorPath_.c_str());
}

ProgramRun RunningProgram::finish(int waitStatus) {
    pid_ = -1;
    ProgramRun run;
    // A child killed by signal 9 gives 128 + 9 = 137.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    run.standardOutput = readFile(outputPath_);
    run.standardError = readFile(errorPath_);
    return run;
}

std::optional<ProgramRun> RunningProgram::poll() {
    int waitStatus = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and any result other than the pid
    // gives nothing. Once pid_ is -1, poll keeps giving nothing.
    if (pid_ <= 0 || waitpid(pid_, &waitStatus, WNOHANG) != pid_) {
        return std::nullopt;
    }
    return finish(waitStatus);
}

ProgramRun RunningProgram::wait() {
    int waitStatus = 0;
    waitpid(pid_, &waitStatus, 0);
    return finish(waitStatus);
}

std::string RunningProgram::standardErrorSoFar() const {
    return readFile(errorPath_);
}

ProgramRun runProgram(const ProgramLaunch& launch) {
    return RunningProgram(launch).wait();
}

} // namespace zvz
