// The storage of one component type: a sparse set, the values packed in the
// set's dense order (the value at position p belongs to the entity at dense
// position p) and three listener lists. The registry owns one per TypeId,
// made the first time any operation names the type and kept until teardown,
// so its address never changes. Types without data (tags) keep no value
// array: the set alone says who has them.
#pragma once

#include "entity-world/listener.hpp"
#include "entity-world/sparse-set.hpp"
#include "entity-world/type-id.hpp"

#include <type_traits>
#include <utility>
#include <vector>

namespace zvz {

class ComponentStorage {
  public:
    ComponentStorage(Registry& owner, const void* typeTag) : registry(owner), tag(typeTag) {}
    ComponentStorage(const ComponentStorage&) = delete;
    ComponentStorage& operator=(const ComponentStorage&) = delete;
    // Frees the value array; values are not cleaned up one by one beyond their
    // own destructors, and no listener runs.
    virtual ~ComponentStorage() = default;

    // When `entity`'s index is a member: the destruction listeners, then the
    // value and the membership go. Consults the index only, so the registry's
    // destroy can hand it a handle it has just released.
    virtual void removeIfPresent(Entity entity) = 0;

    const SparseSet& set() const { return members; }
    // Tells the storages of two C++ types apart when their names hash alike.
    const void* typeTag() const { return tag; }

    ListenerList constructionListeners;
    ListenerList updateListeners;
    ListenerList destructionListeners;

    // The set is sound and the value array runs alongside its dense list.
    bool validate() const { return members.validate() && (!keepsValues() || valueCount() == members.size()); }

  protected:
    virtual bool keepsValues() const = 0;
    virtual size_t valueCount() const = 0;

    SparseSet members;
    Registry& registry;

  private:
    const void* tag;
};

template <class T> class TypedStorage final : public ComponentStorage {
  public:
    static constexpr bool isTag = std::is_empty_v<T>;

    explicit TypedStorage(Registry& owner) : ComponentStorage(owner, typeKeyOf<T>.tag) {}

    // The value of a member; valid until the next add, put or removal of a T.
    T& valueOf(Entity entity) {
        if constexpr (isTag) {
            (void)entity;
            return values;
        } else {
            return values[members.index(entity)];
        }
    }

    // The value at dense position `position`, which must be below the member count.
    T& valueAt(size_t position) {
        if constexpr (isTag) {
            (void)position;
            return values;
        } else {
            return values[position];
        }
    }

    // The new value is stored and readable when the construction listeners run.
    void add(Entity entity, T value) {
        members.add(entity);
        if constexpr (!isTag) {
            values.push_back(std::move(value));
        }
        constructionListeners.call(registry, entity);
    }

    void overwrite(Entity entity, T value) {
        valueOf(entity) = std::move(value);
        updateListeners.call(registry, entity);
    }

    void removeIfPresent(Entity entity) override {
        if (!members.contains(entity)) {
            return;
        }
        destructionListeners.call(registry, entity);
        if constexpr (!isTag) {
            // The last value fills the hole, as the set does with its last member.
            const size_t position = members.index(entity);
            if (position + 1 != values.size()) {
                values[position] = std::move(values.back());
            }
            values.pop_back();
        }
        members.remove(entity);
    }

  private:
    bool keepsValues() const override { return !isTag; }
    size_t valueCount() const override {
        if constexpr (isTag) {
            return 0;
        } else {
            return values.size();
        }
    }

    // For a tag, the one empty value every member shares.
    std::conditional_t<isTag, T, std::vector<T>> values{};
};

} // namespace zvz
