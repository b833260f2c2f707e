// Linked with --wrap of the game's exit (see CMakeLists.txt): every call the
// game's libraries make to it lands here.
#include "fuzz/program-end.hpp"

#include <cstdio>

extern "C" [[noreturn]] void __wrap__ZN3zvz19exitWithoutTeardownEi(int status) {
    std::fflush(stderr);
    throw zvz::fuzz::ProgramEnded{status};
}
