/*
 * Hands out and recycles entity handles. Released indices are reused last in, first out, with
 * their version raised; otherwise fresh indices are appended at the cursor. validate checks the
 * free list and the live slots against each other.
 */
#include "entity-world/handle-table.hpp"

#include "platform/panic.hpp"

#include <algorithm>

namespace zvz {

HandleTable::HandleTable() : slots(initialLength) {}

Entity HandleTable::create() {
    ++created;
    if (freeHead != Entity::nullIndex) {
        const uint32_t index = freeHead;
        const uint32_t released = slots[index];
        // A released slot already holds the next version in its high bits, so adding the index
        // gives the new handle. The slot's low bits named the next free index.
        const Entity entity{(released & ~Entity::indexMask) | index};
        slots[index] = entity.value;
        freeHead = released & Entity::indexMask;
        return entity;
    }
    const uint32_t index = cursor;
    if (index == Entity::nullIndex) {
        panicUnwrap(Error::OutOfActiveHandles);
    }
    // Grown once the cursor reaches the last slot, before that slot is used.
    if (index == slots.size() - 1) {
        // Example: with 32 slots, creating index 31 grows the table to 64 first. min keeps the
        // table at most maxLength long.
        slots.resize(std::min(2 * slots.size(), maxLength));
    }
    slots[index] = index;
    ++cursor;
    return {index};
}

void HandleTable::release(Entity entity) {
    if (!valid(entity)) {
        panicUnreachable();
    }
    // Unsigned arithmetic: version 0xFFF carries out of bit 31 and wraps to 0.
    slots[entity.index()] = (entity.value & ~Entity::indexMask) + Entity::versionStep + freeHead;
    freeHead = entity.index();
}

bool HandleTable::validate() const {
    if (cursor > slots.size() || slots.size() > maxLength) {
        return false;
    }
    std::vector<bool> onFreeList(cursor, false);
    size_t freeCount = 0;
    for (uint32_t index = freeHead; index != Entity::nullIndex; index = slots[index] & Entity::indexMask) {
        if (index >= cursor || onFreeList[index]) {
            return false; // out of range, or a cycle
        }
        onFreeList[index] = true;
        ++freeCount;
    }
    size_t liveCount = 0;
    for (uint32_t index = 0; index < cursor; ++index) {
        // A slot whose low bits equal its own index is live. A released slot names a different
        // index there, because a self-link would be a cycle, which is already rejected above.
        if ((slots[index] & Entity::indexMask) == index) {
            if (onFreeList[index]) {
                return false;
            }
            ++liveCount;
        }
    }
    // Every index below the cursor must be exactly one of live or free.
    return liveCount + freeCount == cursor;
}

} // namespace zvz
