#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// Death tests fork: the handlers must be installed in the child.
void panicWithHandlers(std::string_view message) {
    installFaultHandlers();
    panic(message);
}

// Kept in a volatile so the compiler cannot see the bad address.
volatile uintptr_t badAddress = 0x10;

void faultWithHandlers() {
    installFaultHandlers();
    *reinterpret_cast<volatile int*>(badAddress) = 1;
}

TEST(PanicDeathTest, ReportsThreadMessageAndStatus3) {
    EXPECT_EXIT(panicWithHandlers("reached unreachable code"), testing::ExitedWithCode(3),
                "thread [0-9]+ panic: reached unreachable code\n");
}

TEST(PanicDeathTest, UnwrapNamesTheError) {
    EXPECT_EXIT(panicUnwrap(Error::OutOfActiveHandles), testing::ExitedWithCode(3),
                "panic: attempt to unwrap error: OutOfActiveHandles");
}

TEST(PanicDeathTest, SegmentationFaultIsReportedWithItsAddress) {
    EXPECT_EXIT(faultWithHandlers(), testing::ExitedWithCode(3),
                "thread [0-9]+ panic: Segmentation fault at address 0x10\n");
}

int recurseForever(int depth);
// Called through a volatile pointer so the compiler keeps every frame.
int (*volatile recurse)(int) = recurseForever;

int recurseForever(int depth) {
    volatile char padding[256];
    padding[0] = static_cast<char>(depth);
    return recurse(depth + 1) + padding[0];
}

void overflowWithHandlers() {
    installFaultHandlers();
    recurseForever(0);
}

TEST(PanicDeathTest, StackOverflowIsReportedAsSuch) {
    EXPECT_EXIT(overflowWithHandlers(), testing::ExitedWithCode(3), "panic: Stack overflow at address 0x");
}

// The trace names each frame's file, the program's own as it was started:
// a folder's name or a caller's first argument can hold anything.
constexpr std::string_view hostileStart = "\x1b[2J\r\n\x9b"
                                          "\xe2\x80\xa8\xe2\x80\xae";

void panicUnderAHostileName() {
    std::memcpy(program_invocation_name, hostileStart.data(), hostileStart.size());
    panic("reached unreachable code");
}

TEST(PanicDeathTest, TheTraceNamesTheProgramEscaped) {
    const std::string started = program_invocation_name;
    ASSERT_GE(started.size(), hostileStart.size());
    const std::string renamed = std::string(hostileStart) + started.substr(hostileStart.size());
    EXPECT_EXIT(panicUnderAHostileName(), testing::ExitedWithCode(3),
                testing::AllOf(testing::HasSubstr("\n" + escapedForLine(renamed, LineValue::path) + "("),
                               testing::Truly([](const std::string& text) {
                                   return std::ranges::none_of(text, [](char c) {
                                       const auto byte = static_cast<unsigned char>(c);
                                       return (byte < 0x20 && c != '\n') || byte >= 0x7f;
                                   });
                               })));
}

TEST(PanicDeathTest, ExitWithoutTeardownKeepsItsStatus) {
    EXPECT_EXIT(exitWithoutTeardown(1), testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace zvz
