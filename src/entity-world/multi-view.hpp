// The walk over the entities that have all of two or three component types.
// It is driven by the storage with the fewest members, so a rare type paired
// with a common one costs only as many steps as the rare type has entities,
// and it runs from the driving storage's last member to its first: removing
// or destroying the entity just returned leaves the rest of the walk intact
// (the member that fills its place has been visited already). Removing a
// member not yet visited moves a visited one into its place, which is then
// visited again. Adding components of the view's types during a walk is not
// allowed. The walk allocates nothing; views are made where they are used.
//
// `View::each` is the same walk handing out the components themselves: the
// driving type's value sits at the walk's position, and the others are found
// by one look-up each, none at all where their storage holds the entity at
// that same position (storages filled in the same order), so a system reads
// packed arrays instead of asking the registry per component.
#pragma once

#include "entity-world/component-storage.hpp"
#include "entity-world/type-id.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

namespace zvz {

class MultiViewIterator {
  public:
    static constexpr size_t maxTypes = 3;

    // Puts the types in driving order: ascending by member count, equal counts
    // keeping the order named.
    MultiViewIterator(std::span<const ComponentStorage* const> storages, std::span<const TypeId> types);

    // The next entity that has every type, or nothing once the walk is over.
    std::optional<Entity> next();

    std::span<const TypeId> drivingOrder() const { return {types.data(), count}; }

  private:
    std::array<const SparseSet*, maxTypes> sets{};
    std::array<TypeId, maxTypes> types{};
    size_t count = 0;
    // Driving members not yet examined; counts down.
    size_t position = 0;
};

class MultiView {
  public:
    MultiView(std::span<const ComponentStorage* const> storages, std::span<const TypeId> types);

    MultiViewIterator iterator() const { return {{storages.data(), count}, {types.data(), count}}; }

    // For range-for: `for (Entity entity : registry.view<Offset, RigidBody>())`.
    class Cursor {
      public:
        using value_type = Entity;
        using difference_type = std::ptrdiff_t;

        explicit Cursor(MultiViewIterator walk) : iterator(walk), current(iterator.next()) {}
        Entity operator*() const { return *current; }
        Cursor& operator++() {
            current = iterator.next();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Cursor& cursor, std::default_sentinel_t) { return !cursor.current; }

      private:
        MultiViewIterator iterator;
        std::optional<Entity> current;
    };

    Cursor begin() const { return Cursor(iterator()); }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::array<const ComponentStorage*, MultiViewIterator::maxTypes> storages{};
    std::array<TypeId, MultiViewIterator::maxTypes> types{};
    size_t count = 0;
};

// A view that knows its component types.
template <class... Ts> class View : public MultiView {
  public:
    static constexpr size_t typeCount = sizeof...(Ts);

    explicit View(TypedStorage<Ts>&... typedStorages)
        : MultiView(std::array<const ComponentStorage*, typeCount>{&typedStorages...},
                    std::array<TypeId, typeCount>{typeIdOf<Ts>...}),
          typed(&typedStorages...) {}

    // Calls `visit(entity, Ts&...)` for every entity that has every type, in
    // the order of `iterator()`, with the same rules: removing or destroying
    // the entity just visited is safe, adding components of these types is not.
    template <class Visit> void each(Visit&& visit) const { walk(visit, std::index_sequence_for<Ts...>{}); }

  private:
    template <class Visit, size_t... I> void walk(Visit& visit, std::index_sequence<I...> order) const {
        const std::array<size_t, typeCount> sizes{std::get<I>(typed)->set().size()...};
        // The first of the shortest, as the stable sort of the iterator picks it.
        size_t driving = 0;
        for (size_t k = 1; k < typeCount; ++k) {
            if (sizes[k] < sizes[driving]) {
                driving = k;
            }
        }
        // One loop per driving type, so each is compiled with its look-ups known.
        ((driving == I ? walkDrivenBy<I>(visit, order) : void()), ...);
    }

    template <size_t D, class Visit, size_t... I>
    void walkDrivenBy(Visit& visit, std::index_sequence<I...>) const {
        const SparseSet& drivingSet = std::get<D>(typed)->set();
        for (size_t position = drivingSet.size();;) {
            const std::span<const Entity> dense = drivingSet.dense();
            position = std::min(position, dense.size());
            if (position == 0) {
                return;
            }
            --position;
            const Entity entity = dense[position];
            const std::array<size_t, typeCount> at{
                (I == D ? position : std::get<I>(typed)->set().find(entity, position))...};
            if (((at[I] != SparseSet::absent) && ...)) {
                visit(entity, std::get<I>(typed)->valueAt(at[I])...);
            }
        }
    }

    std::tuple<TypedStorage<Ts>*...> typed;
};

} // namespace zvz
