// The readers of files users write, each as one entry taking arbitrary bytes.
// libFuzzer drives them when a clang that compiles the project is present;
// the replay program runs the committed seed corpus through them in every
// test run, with any compiler. An entry must never crash, hang or exhaust
// memory, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zvz::fuzz {

struct Target {
    std::string_view name; // also the corpus directory's name
    void (*run)(std::span<const uint8_t> bytes);
};

std::span<const Target> targets();

} // namespace zvz::fuzz
