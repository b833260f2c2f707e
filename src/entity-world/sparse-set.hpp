// Which entities have one component type, and where each one's value lies.
// An entity's index finds its dense position through pages of 4096 slots,
// allocated only for the index ranges in use (at most 256 pages cover the
// 20-bit index space). Lookups consult the index bits alone, never the version:
// the registry checks validity before a typed operation reaches a set.
#pragma once

#include "entity-world/entity.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zvz {

class SparseSet {
  public:
    static constexpr uint32_t pageSize = 4096;
    static constexpr uint32_t pageShift = 12;
    static constexpr uint32_t emptySlot = Entity::nullIndex;

    bool contains(Entity entity) const {
        const uint32_t page = pageOf(entity);
        return page < pages.size() && pages[page] && (*pages[page])[slotOf(entity)] != emptySlot;
    }
    // The dense position of a member; only after `contains` said yes.
    size_t index(Entity entity) const { return (*pages[pageOf(entity)])[slotOf(entity)] & Entity::indexMask; }

    static constexpr size_t absent = SIZE_MAX;
    // The dense position of `entity`, or `absent`: `contains` and `index` in
    // one look-up. When the member at `hint` has the entity's index the pages
    // are not consulted at all, which is the common case of storages filled
    // in the same order (a view's walk passes the driving position).
    size_t find(Entity entity, size_t hint) const {
        if (hint < members.size() && members[hint].index() == entity.index()) {
            return hint;
        }
        const uint32_t page = pageOf(entity);
        if (page >= pages.size() || !pages[page]) {
            return absent;
        }
        const uint32_t slot = (*pages[page])[slotOf(entity)];
        return slot == emptySlot ? absent : slot & Entity::indexMask;
    }

    // Appends `entity`; "reached unreachable code" when it is a member already.
    void add(Entity entity);
    // Moves the last member into `entity`'s place; "reached unreachable code"
    // when it is no member.
    void remove(Entity entity);

    // The members' full handles in dense order, read in place by views and scans.
    std::span<const Entity> dense() const { return members; }
    size_t size() const { return members.size(); }

    size_t pageListLength() const { return pages.size(); }
    bool isPageAllocated(size_t page) const { return page < pages.size() && pages[page] != nullptr; }

    // Every member's slot holds its dense position and every other slot of
    // every page is empty: false when that fails.
    bool validate() const;

  private:
    using Page = std::array<uint32_t, pageSize>;

    static uint32_t pageOf(Entity entity) { return entity.index() >> pageShift; }
    static uint32_t slotOf(Entity entity) { return entity.index() & (pageSize - 1); }
    uint32_t& slotFor(Entity entity) { return (*pages[pageOf(entity)])[slotOf(entity)]; }

    // Pages are never freed while the set lives, even when empty again.
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<Entity> members;
};

} // namespace zvz
