/*
 * Keeps context records in a map keyed by TypeId. Each look-up also checks the stored type tag, so
 * two types whose names hash alike are never confused.
 */
#include "entity-world/context-store.hpp"

#include "platform/panic.hpp"

namespace zvz {

void ContextStore::insert(TypeId type, Record record) {
    if (records.contains(type)) {
        panicUnreachable();
    }
    records.emplace(type, std::move(record));
}

void* ContextStore::find(const TypeKey& key) const {
    const auto found = records.find(key.id);
    if (found == records.end()) {
        return nullptr;
    }
    // Same id but another C++ type: this ends the program rather than returning the wrong type.
    if (found->second.typeTag != key.tag) {
        panicTypeIdClash(key);
    }
    return found->second.value.get();
}

void ContextStore::erase(TypeId type) {
    records.erase(type);
}

} // namespace zvz
