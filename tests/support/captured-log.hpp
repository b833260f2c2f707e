// What an action writes to standard error (log lines), and to standard
// output besides (the caret line of a JSON report), for tests that check the
// exact lines.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace zvz::test {

template <class Action> std::string capturedLog(Action&& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

struct CapturedOutput {
    std::string standardError;
    std::string standardOutput;
};

template <class Action> CapturedOutput capturedOutput(Action&& action) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    action();
    CapturedOutput output;
    output.standardOutput = testing::internal::GetCapturedStdout();
    output.standardError = testing::internal::GetCapturedStderr();
    return output;
}

} // namespace zvz::test
