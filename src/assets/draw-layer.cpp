#include "assets/draw-layer.hpp"

#include "entity-world/registry.hpp"

namespace zvz {

uint32_t nextDrawOrder(Registry& registry) {
    if (!registry.hasContext<DrawOrderCounter>()) {
        registry.setContext(DrawOrderCounter{});
    }
    // Unsigned arithmetic wraps at 2^32 as the order is meant to.
    return ++registry.context<DrawOrderCounter>().last;
}

} // namespace zvz
