// Runs every file of the seed corpus through its target: fuzz/corpus/<target>/*.
// Built with any compiler, so every test run keeps the corpus passing.
#include "fuzz/fuzz-targets.hpp"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: fuzz-replay <corpus directory>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    size_t inputs = 0;
    for (const zvz::fuzz::Target& target : zvz::fuzz::targets()) {
        const std::filesystem::path directory = root / std::string(target.name);
        if (!std::filesystem::is_directory(directory)) {
            fmt::print(stderr, "no corpus for {}\n", target.name);
            return 1;
        }
        size_t seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            target.run({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
            ++seeds;
        }
        // An empty directory would let a target's seeds go missing unnoticed.
        if (seeds == 0) {
            fmt::print(stderr, "no seeds for {}\n", target.name);
            return 1;
        }
        inputs += seeds;
    }
    fmt::print("{} inputs replayed\n", inputs);
    return 0;
}
