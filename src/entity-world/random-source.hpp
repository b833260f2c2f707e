// Random numbers for the game: generators seeded once from the operating
// system's entropy, so ids and draws differ from run to run. Two context
// records hold one each: `Io`, whose random bytes make every new Uuid, and
// `RandomSource`, drawn from by game logic (monsters, death drops, spawners).
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <span>
#include <string_view>

namespace zvz {

class RandomGenerator {
  public:
    static RandomGenerator seededFromEntropy();
    explicit RandomGenerator(std::seed_seq& seed) : engine(seed) {}

    void fillBytes(std::span<uint8_t> bytes);
    uint64_t nextBits() { return engine(); }

  private:
    std::mt19937_64 engine;
};

// The I/O record. File access goes through the platform module; what game
// code reaches through this record is its random-bytes operation.
struct Io {
    static constexpr std::string_view typeName = "Io";

    RandomGenerator random = RandomGenerator::seededFromEntropy();

    void randomBytes(std::span<uint8_t> bytes) { random.fillBytes(bytes); }
};

struct RandomSource {
    static constexpr std::string_view typeName = "random.RandomSource";

    RandomGenerator random = RandomGenerator::seededFromEntropy();
    // Draws handed out before the generator's, first to last: a test scripts
    // the game's choices with them. Empty in play.
    std::deque<uint64_t> scripted{};

    // One draw: 8 random bytes.
    uint64_t nextBits() {
        if (!scripted.empty()) {
            const uint64_t draw = scripted.front();
            scripted.pop_front();
            return draw;
        }
        return random.nextBits();
    }
    // One draw made uniform in [0, 1): its top 24 bits times 2^-24, so every
    // value is exact in single precision and 1 is never reached.
    float nextUnitFloat() { return static_cast<float>(nextBits() >> 40) * 0x1p-24f; }
    // A uniform whole number below `n` (at least 1): draws from the top of
    // the range that would favour the low numbers are drawn again.
    uint64_t nextBelow(uint64_t n);
};

} // namespace zvz
