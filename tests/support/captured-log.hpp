// What an action writes to standard error (log lines), for tests that check
// the exact lines.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace zvz::test {

template <class Action> std::string capturedLog(Action&& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

} // namespace zvz::test
