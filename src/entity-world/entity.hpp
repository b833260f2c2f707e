// The entity handle: 32 bits, the index of the entity's slot in the handle
// table in the low 20 bits and how often that slot was released (modulo 4096)
// in the high 12. Handles are compared as whole values.
#pragma once

#include <cstdint>

namespace zvz {

struct Entity {
    static constexpr uint32_t indexBits = 20;
    static constexpr uint32_t indexMask = (1u << indexBits) - 1;
    static constexpr uint32_t versionStep = 1u << indexBits;
    // Never handed out: it ends the free list and marks an empty sparse-set slot.
    static constexpr uint32_t nullIndex = indexMask;

    uint32_t value = nullIndex;

    static constexpr Entity make(uint32_t index, uint32_t version) {
        return {(version << indexBits) | (index & indexMask)};
    }
    constexpr uint32_t index() const { return value & indexMask; }
    constexpr uint32_t version() const { return value >> indexBits; }

    friend constexpr bool operator==(Entity, Entity) = default;
};

} // namespace zvz
