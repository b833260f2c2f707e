#include "entity-world/type-id.hpp"

#include <fmt/format.h>

#include "platform/panic.hpp"

namespace zvz {

void panicTypeIdClash(const TypeKey& key) {
    panic(fmt::format("two types share the TypeId of {}", key.name));
}

} // namespace zvz
