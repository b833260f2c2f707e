// What a piece of code writes on standard error and standard output.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace zvz {

struct CapturedOutput {
    std::string standardError;
    std::string standardOutput;
};

template <class Run> CapturedOutput captureOutput(Run run) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    run();
    CapturedOutput output;
    output.standardOutput = testing::internal::GetCapturedStdout();
    output.standardError = testing::internal::GetCapturedStderr();
    return output;
}

} // namespace zvz
