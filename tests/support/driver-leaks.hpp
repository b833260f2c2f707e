// Included once by each test program that opens a window. The OpenGL driver
// is unloaded before the leak check runs at exit, so its own allocations show
// up without a module name and cannot be suppressed by name: such programs
// leave the leak check out. Leaks of our code are caught by the tests that
// load no driver.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif
