// Fatal reports. A broken contract ends the program with
// "thread <id> panic: <message>", a stack trace and status 3; processor faults
// are caught by signal handlers and reported the same way. Exits that skip the
// game's teardown flush both output streams first.
#pragma once

#include "platform/error.hpp"

#include <string_view>

namespace zvz {

[[noreturn]] void panic(std::string_view message);

// The message of a stale handle, a missing component or a missing context record.
[[noreturn]] void panicUnreachable();

// The message of a failure the caller cannot go on from: "attempt to unwrap error: <Name>".
[[noreturn]] void panicUnwrap(Error error);

// Signal handlers for SIGSEGV, SIGBUS and SIGILL on an alternate stack (so a
// stack overflow can still be reported), and out-of-memory as a panic.
void installFaultHandlers();

// Ends the process with `status` without running any teardown.
[[noreturn]] void exitWithoutTeardown(int status);

// The status a start or a scene change ends with when something it needs (the
// window, the audio device, a project file, an asset) could not be loaded.
inline constexpr int statusLoadFailed = 1;

// The value of an expected result, or the panic "attempt to unwrap error: <Name>".
template <class T> T unwrap(Result<T>&& result) {
    if (!result) {
        panicUnwrap(result.error());
    }
    return std::move(*result);
}

} // namespace zvz
