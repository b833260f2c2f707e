/*
 * Ends the program with a message naming a type whose TypeId clashed.
 */
#include "entity-world/type-id.hpp"

#include "platform/panic.hpp"

#include <fmt/format.h>

namespace zvz {

void panicTypeIdClash(const TypeKey& key) {
    panic(fmt::format("two types share the TypeId of {}", key.name));
}

} // namespace zvz
