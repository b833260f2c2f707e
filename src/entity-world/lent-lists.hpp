// Lists lent for the length of one pass and handed back at its end. The
// systems that copy a member list every step, to stay safe from callbacks
// that add or take away members, take their copy here: a few buffers are
// reused from step to step instead of the heap being asked each time, and a
// pass nested in another gets a list of its own. The pool is a context
// record of the registry, made on first use; a list handed back after the
// pool has gone (the registry torn down meanwhile) is simply freed.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace zvz {

template <class T, class Name> class ListPool {
  public:
    static constexpr std::string_view typeName = Name::value;

    // One list, empty, keeping the capacity it grew to when lent before.
    class Lent {
      public:
        explicit Lent(Registry& registry) : registry_(&registry) {
            ListPool& pool = poolOf(registry);
            if (!pool.spare_.empty()) {
                list_ = std::move(pool.spare_.back());
                pool.spare_.pop_back();
            }
        }
        ~Lent() {
            if (registry_->hasContext<ListPool>()) {
                list_.clear();
                registry_->context<ListPool>().spare_.push_back(std::move(list_));
            }
        }
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;

        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

      private:
        Registry* registry_;
        std::vector<T> list_;
    };

  private:
    static ListPool& poolOf(Registry& registry) {
        if (!registry.hasContext<ListPool>()) {
            registry.setContext(ListPool{});
        }
        return registry.context<ListPool>();
    }

    std::vector<std::vector<T>> spare_;
};

struct EntityListsName {
    static constexpr std::string_view value = "entity-world.EntityLists";
};
struct UuidListsName {
    static constexpr std::string_view value = "entity-world.UuidLists";
};

using EntityLists = ListPool<Entity, EntityListsName>;
using UuidLists = ListPool<Uuid, UuidListsName>;

} // namespace zvz
