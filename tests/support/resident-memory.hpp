// The resident memory of this process, for the benchmarks' memory figures.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace zvz::test {

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), or -1
// when /proc does not tell.
inline long statusKilobytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

// What the process holds in memory now.
inline long residentKilobytes() {
    return statusKilobytes("VmRSS:");
}

// The most it has held so far.
inline long peakResidentKilobytes() {
    return statusKilobytes("VmHWM:");
}

} // namespace zvz::test
