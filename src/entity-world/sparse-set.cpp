/*
 * Keeps a dense member list and, in lazily allocated pages, each member's dense position; add
 * appends and remove swaps the last member in, keeping both sides matched.
 */
#include "entity-world/sparse-set.hpp"

#include "platform/panic.hpp"

namespace zvz {

void SparseSet::add(Entity entity) {
    if (contains(entity)) {
        panicUnreachable();
    }
    // Index 5000 lands on page 1 (5000 >> 12), slot 904, and the page list grows to reach it.
    const uint32_t page = pageOf(entity);
    if (pages.size() <= page) {
        pages.resize(page + 1);
    }
    if (!pages[page]) {
        pages[page] = std::make_unique<Page>();
        // Fresh pages start all empty so that slots of other entities read as absent.
        pages[page]->fill(emptySlot);
    }
    slotFor(entity) = static_cast<uint32_t>(members.size());
    members.push_back(entity);
}

void SparseSet::remove(Entity entity) {
    if (!contains(entity)) {
        panicUnreachable();
    }
    const size_t position = index(entity);
    // The last member fills the hole so the dense list stays without gaps.
    const Entity last = members.back();
    members[position] = last;
    slotFor(last) = static_cast<uint32_t>(position);
    // When `entity` was itself the last member this empties the slot just written.
    slotFor(entity) = emptySlot;
    members.pop_back();
}

bool SparseSet::validate() const {
    for (size_t position = 0; position < members.size(); ++position) {
        if (!contains(members[position]) || index(members[position]) != position) {
            return false;
        }
    }
    size_t usedSlots = 0;
    for (const auto& page : pages) {
        if (page) {
            for (const uint32_t slot : *page) {
                usedSlots += slot != emptySlot;
            }
        }
    }
    return usedSlots == members.size();
}

} // namespace zvz
