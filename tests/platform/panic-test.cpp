#include "platform/panic.hpp"

#include <csignal>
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

TEST(PanicDeathTest, ExitWithoutTeardownKeepsItsStatus) {
    EXPECT_EXIT(exitWithoutTeardown(1), testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace zvz
