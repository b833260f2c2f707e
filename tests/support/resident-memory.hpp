// The resident memory of this process, for the benchmarks' memory figures.
#pragma once

#include <fstream>
#include <string>

namespace zvz::test {

// VmRSS in kilobytes, or -1 when /proc does not tell.
inline long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

} // namespace zvz::test
