// Stand-in for the registry's 32-bit entity handle until the entity world lands.
#pragma once

#include <cstdint>

namespace zvz {

using Entity = uint32_t;

inline uint32_t entityIndex(Entity entity) {
    return entity & 0xFFFFFu;
}
inline uint32_t entityVersion(Entity entity) {
    return entity >> 20;
}

} // namespace zvz
