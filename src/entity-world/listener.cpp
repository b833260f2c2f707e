#include "entity-world/listener.hpp"

#include "platform/panic.hpp"

#include <algorithm>

namespace zvz {

void ListenerList::connect(Listener listener) {
    const void* context = listener.boundTo();
    const auto sameContext = [&](const Listener& other) { return other.boundTo() == context; };
    if (calling || (context && std::ranges::any_of(listeners, sameContext))) {
        panicUnreachable();
    }
    listeners.push_back(listener);
}

void ListenerList::disconnect(const void* context) {
    if (calling) {
        panicUnreachable();
    }
    std::erase_if(listeners, [&](const Listener& l) { return context && l.boundTo() == context; });
}

void ListenerList::call(Registry& registry, Entity entity) const {
    // A listener that ends up calling this same list again (a construction
    // listener adding the component to another entity) is fine; only
    // connecting is refused while the list is walked.
    const bool outermost = !calling;
    calling = true;
    for (const Listener& listener : listeners) {
        listener(registry, entity);
    }
    if (outermost) {
        calling = false;
    }
}

} // namespace zvz
