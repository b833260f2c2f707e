#include "assetgen/asset-id.hpp"

#include "assetgen/project-output.hpp"

#include <cstdint>

namespace zvz::demo {
namespace {

// FNV-1a over the name, once per half with different offset bases.
uint64_t fnv1a(std::string_view text, uint64_t basis) {
    uint64_t hash = basis;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Spreads every input bit over the whole word (the finaliser of SplitMix64),
// so that names differing in one character give unlike ids.
uint64_t mixBits(uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

} // namespace

Uuid nameId(std::string_view name) {
    const uint64_t high = mixBits(fnv1a(name, 0xCBF29CE484222325ull));
    const uint64_t low = mixBits(fnv1a(name, 0x84222325CBF29CE4ull));
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    }
    return Uuid::fromRandomBytes(bytes);
}

Uuid fixedId(std::string_view text) {
    const auto id = Uuid::parse(text);
    if (!id) {
        fail("the fixed id \"{}\" is not an id", text);
    }
    return *id;
}

} // namespace zvz::demo
