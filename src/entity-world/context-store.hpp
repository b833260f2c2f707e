// Game-wide state that belongs to no entity: one record per type, found by the
// type's TypeId. Each record sits in memory of its own and never moves, so a
// reference to it stays good until the record is removed or the registry goes.
#pragma once

#include "entity-world/type-id.hpp"

#include <memory>
#include <unordered_map>

namespace zvz {

class ContextStore {
  public:
    struct Record {
        std::unique_ptr<void, void (*)(void*)> value;
        // Tells two C++ types apart when their names hash alike.
        const void* typeTag;
    };

    // Enters a record; "reached unreachable code" when its type is registered
    // already, because references to the present one must stay good.
    void insert(TypeId type, Record record);
    // The record's address, or null when its type is not registered.
    void* find(const TypeKey& key) const;
    // Frees the record, if any.
    void erase(TypeId type);

  private:
    std::unordered_map<TypeId, Record> records;
};

} // namespace zvz
