// The entity world: the entity-component registry on which every subsystem
// keeps its state. It owns entity handles and their table, one component
// storage per TypeId (sparse set, packed values, listeners), the context
// records, the views over several storages, the type-erased iterators, hit
// filters, Uuids and the EntityId component. It may use the platform module
// only; every other module may use it.
//
// There is one registry per run, a member of the Game record, used from the
// main thread only. Every typed operation checks the handle first (a stale or
// foreign handle ends the program with "reached unreachable code"), then finds
// the type's storage, making it on first use.
#pragma once

#include "entity-world/component-storage.hpp"
#include "entity-world/context-store.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/handle-table.hpp"
#include "entity-world/multi-view.hpp"
#include "entity-world/type-id.hpp"
#include "platform/panic.hpp"

#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace zvz {

class Registry {
  public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    // Teardown: every context record, every storage with its values, the
    // table. No entity is destroyed one by one and no listener runs.
    ~Registry() = default;

    // A new live handle; "attempt to unwrap error: OutOfActiveHandles" when
    // 1,048,575 entities are alive.
    Entity create() { return handles.create(); }
    bool valid(Entity entity) const { return handles.valid(entity); }
    // Releases the handle, then removes every component the entity has. The
    // game's entity destruction frees what components own first.
    void destroy(Entity entity);
    // Frees the entity's slot; only `destroy` calls it.
    void releaseHandle(Entity entity) { handles.release(entity); }
    // The live handles in ascending index order; entities may be destroyed
    // during the walk.
    HandleTable::LiveEntities liveEntities() const { return handles.liveEntities(); }

    template <class T> TypedStorage<T>& storageFor();
    // The storage of `type` when some operation has made it, else null.
    ComponentStorage* findStorage(TypeId type) const;

    // Gives `entity` its T; "reached unreachable code" when it has one. The
    // construction listeners run once the value is stored.
    template <class T> void add(Entity entity, T value);
    // Good until the next add, put or removal of a T: adding may move the
    // values, removing moves the last one into the hole.
    template <class T> T& get(Entity entity);
    template <class T> T getCopy(Entity entity) { return get<T>(entity); }
    template <class T> bool has(Entity entity);
    // Removing a component the entity lacks changes nothing.
    template <class T> void remove(Entity entity);
    // Overwrites and calls the update listeners when `entity` has a T; else
    // adds it, with the construction listeners.
    template <class T> void put(Entity entity, T value);
    template <class T> Entity createWithComponent(T value);

    // `has` for a type known only by its TypeId (a type of a module above
    // this one); no storage is made for it.
    bool hasComponent(TypeId type, Entity entity) const;

    template <class... Ts> View<Ts...> view();

    // Context records, one per type. Registering a type twice is refused with
    // "reached unreachable code": references to the first must stay good.
    template <class T> void setContext(T value);
    // "reached unreachable code" when no record of T is registered.
    template <class T> T& context();
    template <class T> bool hasContext() const { return contexts.find(typeKeyOf<T>) != nullptr; }
    template <class T> void removeContext() { contexts.erase(typeIdOf<T>); }

    const HandleTable& handleTable() const { return handles; }
    // The handle table and every storage keep their invariants.
    bool validate() const;

  private:
    void checkValid(Entity entity) const {
        if (!handles.valid(entity)) {
            panicUnreachable();
        }
    }
    ComponentStorage& insertStorage(TypeId type, std::unique_ptr<ComponentStorage> storage);

    HandleTable handles;
    // Storages never move and are never freed before teardown.
    std::unordered_map<TypeId, std::unique_ptr<ComponentStorage>> storages;
    // Declared last so it goes first: a record may still take its listener
    // out of a storage while it is released.
    ContextStore contexts;
};

template <class T> TypedStorage<T>& Registry::storageFor() {
    constexpr const TypeKey& key = typeKeyOf<T>;
    ComponentStorage* storage = findStorage(key.id);
    if (!storage) {
        storage = &insertStorage(key.id, std::make_unique<TypedStorage<T>>(*this));
    } else if (storage->typeTag() != key.tag) {
        panicTypeIdClash(key);
    }
    return static_cast<TypedStorage<T>&>(*storage);
}

template <class T> void Registry::add(Entity entity, T value) {
    checkValid(entity);
    storageFor<T>().add(entity, std::move(value));
}

template <class T> T& Registry::get(Entity entity) {
    checkValid(entity);
    TypedStorage<T>& storage = storageFor<T>();
    if (!storage.set().contains(entity)) {
        panicUnreachable();
    }
    return storage.valueOf(entity);
}

template <class T> bool Registry::has(Entity entity) {
    checkValid(entity);
    return storageFor<T>().set().contains(entity);
}

template <class T> void Registry::remove(Entity entity) {
    checkValid(entity);
    storageFor<T>().removeIfPresent(entity);
}

template <class T> void Registry::put(Entity entity, T value) {
    checkValid(entity);
    TypedStorage<T>& storage = storageFor<T>();
    if (storage.set().contains(entity)) {
        storage.overwrite(entity, std::move(value));
    } else {
        storage.add(entity, std::move(value));
    }
}

template <class T> Entity Registry::createWithComponent(T value) {
    const Entity entity = create();
    add<T>(entity, std::move(value));
    return entity;
}

template <class... Ts> View<Ts...> Registry::view() {
    static_assert(sizeof...(Ts) == 2 || sizeof...(Ts) == 3, "a view walks two or three types");
    // Braced lists evaluate in order: storages are made in the order named.
    const std::tuple<TypedStorage<Ts>*...> typed{&storageFor<Ts>()...};
    return std::apply([](TypedStorage<Ts>*... each) { return View<Ts...>(*each...); }, typed);
}

template <class T> void Registry::setContext(T value) {
    contexts.insert(typeIdOf<T>,
                    {std::unique_ptr<void, void (*)(void*)>(
                         new T(std::move(value)), [](void* record) { delete static_cast<T*>(record); }),
                     typeKeyOf<T>.tag});
}

template <class T> T& Registry::context() {
    void* record = contexts.find(typeKeyOf<T>);
    if (!record) {
        panicUnreachable();
    }
    return *static_cast<T*>(record);
}

} // namespace zvz
