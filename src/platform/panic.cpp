#include "platform/panic.hpp"

#include "platform/log.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zvz {
namespace {

constexpr int panicStatus = 3;
constexpr int maxTraceDepth = 64;

// Only async-signal-safe calls from here on: the same writer serves panics
// and signal handlers.
void writeAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void writeUnsigned(unsigned long value, unsigned base) {
    char digits[32];
    size_t length = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[length++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0);
    char text[32];
    for (size_t i = 0; i < length; ++i) {
        text[i] = digits[length - 1 - i];
    }
    writeAll({text, length});
}

void writePanicHead() {
    writeAll("thread ");
    writeUnsigned(static_cast<unsigned long>(syscall(SYS_gettid)), 10);
    writeAll(" panic: ");
}

// "<file>(<symbol>+0x<offset>)[0x<address>]", as the C library's own trace
// writes a frame, with the file and the symbol escaped: the program's file
// is named as it was started, from a folder whose name can hold anything or
// by a caller's own first argument, and a library's is found where the
// environment says to look. Without a symbol the offset is from the file's
// base, which is what a look-up in the file takes.
void writeFrame(void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
        writeEscapedForLine(info.dli_fname, LineValue::path, writeAll);
        writeAll("(");
        const bool named = info.dli_sname != nullptr;
        if (named) {
            writeEscapedForLine(info.dli_sname, LineValue::name, writeAll);
        }
        const auto base = reinterpret_cast<uintptr_t>(named ? info.dli_saddr : info.dli_fbase);
        writeAll(at >= base ? "+0x" : "-0x");
        writeUnsigned(at >= base ? at - base : base - at, 16);
        writeAll(")");
    }
    writeAll("[0x");
    writeUnsigned(at, 16);
    writeAll("]\n");
}

void writeStackTrace() {
    void* frames[maxTraceDepth];
    const int depth = backtrace(frames, maxTraceDepth);
    for (int i = 0; i < depth; ++i) {
        writeFrame(frames[i]);
    }
}

[[noreturn]] void endWithPanicStatus() {
    _exit(panicStatus);
}

std::string_view faultName(int signalNumber, const siginfo_t* info) {
    switch (signalNumber) {
    case SIGBUS:
        return "Unaligned memory access";
    case SIGILL:
        return "Illegal instruction";
    default:
        break;
    }
    // A fault just below the thread's stack is the guard page of an overflow.
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* stackLow = nullptr;
        size_t stackSize = 0;
        pthread_attr_getstack(&attributes, &stackLow, &stackSize);
        pthread_attr_destroy(&attributes);
        const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
        const auto low = reinterpret_cast<uintptr_t>(stackLow);
        constexpr uintptr_t guardReach = 1u << 20;
        if (address < low + 4096 && address + guardReach >= low) {
            return "Stack overflow";
        }
    }
    return "Segmentation fault";
}

void onFault(int signalNumber, siginfo_t* info, void*) {
    writePanicHead();
    writeAll(faultName(signalNumber, info));
    writeAll(" at address 0x");
    writeUnsigned(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    writeAll("\n");
    writeStackTrace();
    endWithPanicStatus();
}

void onOutOfMemory() {
    panicUnwrap(Error::OutOfMemory);
}

} // namespace

void panic(std::string_view message) {
    std::fflush(stdout);
    std::fflush(stderr);
    writePanicHead();
    writeAll(message);
    writeAll("\n");
    writeStackTrace();
    endWithPanicStatus();
}

void panicUnreachable() {
    panic("reached unreachable code");
}

void panicUnwrap(Error error) {
    char message[96];
    const auto name = errorName(error);
    const std::string_view prefix = "attempt to unwrap error: ";
    std::memcpy(message, prefix.data(), prefix.size());
    const size_t nameLength = std::min(name.size(), sizeof message - prefix.size());
    std::memcpy(message + prefix.size(), name.data(), nameLength);
    panic({message, prefix.size() + nameLength});
}

void installFaultHandlers() {
    // backtrace() loads its unwinder on first use, which must not happen
    // inside a signal handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGILL}) {
        sigaction(signalNumber, &action, nullptr);
    }
    std::set_new_handler(onOutOfMemory);
}

void exitWithoutTeardown(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace zvz
