// The table of entity slots. A live slot holds exactly its entity's handle; a
// released slot holds the version its index will carry next and, in the index
// bits, the next released index (or the null index), so the free list is
// threaded through the table itself and costs no memory of its own. Released
// indices come back most recently released first.
#pragma once

#include "entity-world/entity.hpp"

#include <cstdint>
#include <iterator>
#include <vector>

namespace zvz {

class HandleTable {
  public:
    static constexpr size_t initialLength = 32;
    // Index 0xFFFFF is never handed out, so at most this many indices exist.
    static constexpr size_t maxLength = Entity::nullIndex;

    HandleTable();

    // A fresh live handle; "attempt to unwrap error: OutOfActiveHandles" when
    // every index is alive.
    Entity create();
    bool valid(Entity entity) const { return entity.index() < cursor && slots[entity.index()] == entity.value; }
    // Frees `entity`'s slot and raises its version; the handle must be valid.
    void release(Entity entity);

    // Handles handed out over the table's life, reused indices included: a
    // caller that reads it before and after a pass learns whether the pass
    // made entities.
    uint64_t createdCount() const { return created; }
    // Indices handed out so far; also the next never-used index.
    uint32_t appendCursor() const { return cursor; }
    // The handle stored at `index` (live or released), for `index` below the cursor.
    Entity slot(uint32_t index) const { return {slots[index]}; }
    size_t length() const { return slots.size(); }

    // The live handles in ascending index order. Each step reads the table
    // afresh, so entities may be destroyed (or made) during the walk.
    class LiveEntities {
      public:
        class Cursor {
          public:
            using value_type = Entity;
            using difference_type = std::ptrdiff_t;

            Cursor(const HandleTable& handleTable, uint32_t start) : table(&handleTable), index(start) {
                skipReleased();
            }
            Entity operator*() const { return table->slot(index); }
            Cursor& operator++() {
                ++index;
                skipReleased();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const Cursor& cursor, std::default_sentinel_t) {
                return cursor.index >= cursor.table->appendCursor();
            }

          private:
            void skipReleased() {
                while (index < table->appendCursor() && !table->valid(table->slot(index))) {
                    ++index;
                }
            }
            const HandleTable* table;
            uint32_t index;
        };

        explicit LiveEntities(const HandleTable& handleTable) : table(handleTable) {}
        Cursor begin() const { return {table, 0}; }
        std::default_sentinel_t end() const { return {}; }

      private:
        const HandleTable& table;
    };
    LiveEntities liveEntities() const { return LiveEntities(*this); }

    // Every slot below the cursor is live or on the free list, the free list
    // ends and holds no live slot: false when any of that fails.
    bool validate() const;

  private:
    // Grows by doubling, capped at maxLength; never shrinks, so indices stay put.
    std::vector<uint32_t> slots;
    uint32_t cursor = 0;
    uint32_t freeHead = Entity::nullIndex;
    uint64_t created = 0;
};

} // namespace zvz
