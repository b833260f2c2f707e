/*
 * Runs LeakSanitizer's recoverable check on demand under AddressSanitizer; without it, reports
 * nothing found.
 */
#include "support/leak-check.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zvz::test {

bool leaksFound() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

} // namespace zvz::test
