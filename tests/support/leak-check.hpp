// LeakSanitizer's check in a program that opens the window. At exit the
// unloaded OpenGL driver's memory looks leaked, so such a program checks
// once, when its games have shut down and the window is still open: what
// the driver holds is still reachable then, and whatever is not is ours.
//
// Such a program's sanitizer options are `leakCheckInWindowOptions`. Its
// dynamic TLS blocks (the driver has some) are left to the check's rule that
// counts everything the dynamic linker allocated as reachable, and not
// tracked through `__tls_get_addr`: that tracking guesses a block's bounds
// from a header this C library no longer writes, and the check then reads
// from a wild address and crashes its tracer (signal 11) in some runs.
#pragma once

namespace zvz::test {

inline constexpr const char* leakCheckInWindowOptions =
    "detect_leaks=1:leak_check_at_exit=0:intercept_tls_get_addr=0";

// LeakSanitizer's check, now; true when it found leaks (reported on stderr).
// Always false without AddressSanitizer.
bool leaksFound();

} // namespace zvz::test
