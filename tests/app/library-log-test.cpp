#include "app/library-log.hpp"
#include "support/captured-log.hpp"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

// raylib's log as the game sets it, put back to raylib's own afterwards, so
// that no other test of the program meets it.
class LibraryLog : public testing::Test {
  protected:
    LibraryLog() { routeLibraryLog(); }
    ~LibraryLog() override {
        SetTraceLogCallback(nullptr);
        SetTraceLogLevel(LOG_INFO);
    }
};

// Lines as raylib gives them, with a printf format and its arguments.
TEST_F(LibraryLog, LinesFromInfoUpStandOnStandardErrorEscaped) {
    struct Case {
        std::string_view what;
        std::function<void()> log;
        std::string error; // standard error; standard output stays empty
    };
    const std::vector<Case> cases{
        {"a path that clears, recolours and forges a line",
         [] { TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", "a\x1b[2Jb\x1b[31mc\rd\ne.png"); },
         R"(warning: FILEIO: [a\x1b[2Jb\x1b[31mc\rd\ne.png] Failed to open file)"
         "\n"},
        {"a path with a quote, a backslash and bytes that are not UTF-8",
         [] { TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to read file", "a\"b\\c\xc2\x9b\xc0.png"); },
         R"(warning: FILEIO: [a\"b\c\xc2\x9b\xc0.png] Failed to read file)"
         "\n"},
        {"a number", [] { TraceLog(LOG_ERROR, "TEXTURE: [ID %i] Failed to retrieve pixel data", 7); },
         "error: TEXTURE: [ID 7] Failed to retrieve pixel data\n"},
        // raylib ends the program after its own fatal line; with the lines
        // the game's, the game decides (a window that did not open ends it).
        {"a fatal line", [] { TraceLog(LOG_FATAL, "PLATFORM: Failed to initialize graphics device"); },
         "error: PLATFORM: Failed to initialize graphics device\n"},
        {"an info line", [] { TraceLog(LOG_INFO, "FILEIO: [%s] File loaded successfully", "a\nb.png"); },
         R"(info: FILEIO: [a\nb.png] File loaded successfully)"
         "\n"},
        {"a debug line", [] { TraceLog(LOG_DEBUG, "RLGL: %s", "state"); }, ""},
    };
    for (const Case& c : cases) {
        const test::CapturedOutput printed = test::capturedOutput(c.log);
        EXPECT_EQ(printed.standardError, c.error) << c.what;
        EXPECT_EQ(printed.standardOutput, "") << c.what;
    }
}

// A text longer than the line's buffer is cut, and the line still ends
// where it should.
TEST_F(LibraryLog, ATextPastTheBufferIsCutIntoOneLine) {
    const std::string path(100000, 'p');
    const test::CapturedOutput printed = test::capturedOutput(
        [&] { TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", path.c_str()); });
    EXPECT_THAT(printed.standardError, testing::StartsWith("warning: FILEIO: [pppp"));
    EXPECT_THAT(printed.standardError, testing::EndsWith("pppp\n"));
    EXPECT_LT(printed.standardError.size(), path.size());
    EXPECT_EQ(std::ranges::count(printed.standardError, '\n'), 1);
    EXPECT_EQ(printed.standardOutput, "");
}

} // namespace
} // namespace zvz
