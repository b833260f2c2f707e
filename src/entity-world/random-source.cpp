#include "entity-world/random-source.hpp"

#include "platform/panic.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace zvz {
namespace {

// The kernel's entropy pool; blocks only until the pool is first initialised.
void fillFromEntropy(std::span<uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t count = getrandom(bytes.data(), bytes.size(), 0);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            panicUnwrap(errorFromErrno(errno));
        }
        bytes = bytes.subspan(static_cast<size_t>(count));
    }
}

} // namespace

RandomGenerator RandomGenerator::seededFromEntropy() {
    // The whole state is seeded, not one word of it.
    std::array<uint32_t, 16> words{};
    fillFromEntropy({reinterpret_cast<uint8_t*>(words.data()), sizeof words});
    std::seed_seq seed(words.begin(), words.end());
    return RandomGenerator(seed);
}

void RandomGenerator::fillBytes(std::span<uint8_t> bytes) {
    while (!bytes.empty()) {
        const uint64_t draw = engine();
        const size_t count = std::min(bytes.size(), sizeof draw);
        std::memcpy(bytes.data(), &draw, count);
        bytes = bytes.subspan(count);
    }
}

uint64_t RandomSource::nextBelow(uint64_t n) {
    if (n == 0) {
        panicUnreachable();
    }
    // 2^64 mod n: the count of draws at the top that would wrap unevenly.
    const uint64_t uneven = (UINT64_MAX % n + 1) % n;
    uint64_t draw = nextBits();
    while (draw > UINT64_MAX - uneven) {
        draw = nextBits();
    }
    return draw % n;
}

} // namespace zvz
