// Listeners of a component storage: callables told (registry, entity) when a
// value was added, overwritten or is about to be removed. A listener is made
// from a plain function, or from a function and the object it is bound to;
// the object is what tells two bound listeners apart.
#pragma once

#include "entity-world/entity.hpp"

#include <functional>
#include <vector>

namespace zvz {

class Registry;

class Listener {
  public:
    using Function = void (*)(Registry&, Entity);

    static Listener of(Function function) { return Listener(nullptr, function, nullptr); }

    // `Callback` is a member function of Context taking (Registry&, Entity), or a
    // free function taking (Context&, Registry&, Entity).
    template <auto Callback, class Context> static Listener bound(Context& context) {
        return Listener(&context, nullptr, [](void* object, Registry& registry, Entity entity) {
            std::invoke(Callback, *static_cast<Context*>(object), registry, entity);
        });
    }

    void operator()(Registry& registry, Entity entity) const {
        if (context) {
            boundCall(context, registry, entity);
        } else {
            function(registry, entity);
        }
    }

    // The bound object, or null for a plain function.
    const void* boundTo() const { return context; }

  private:
    using BoundCall = void (*)(void*, Registry&, Entity);

    Listener(void* boundContext, Function plain, BoundCall call)
        : context(boundContext), function(plain), boundCall(call) {}

    void* context;
    Function function;
    BoundCall boundCall;
};

class ListenerList {
  public:
    // Appends in connection order; "reached unreachable code" when a listener
    // bound to the same object is in the list already, or while the list is
    // being called.
    void connect(Listener listener);
    // Takes out the listener bound to `context`, if any (the shutdown does so
    // before the storages go); never while the list is being called.
    void disconnect(const void* context);

    // Calls every listener in connection order. A listener may work on other
    // storages meanwhile; it must not connect to this list.
    void call(Registry& registry, Entity entity) const;

    size_t size() const { return listeners.size(); }

  private:
    std::vector<Listener> listeners;
    mutable bool calling = false;
};

} // namespace zvz
