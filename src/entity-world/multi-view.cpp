#include "entity-world/multi-view.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace zvz {

MultiViewIterator::MultiViewIterator(std::span<const ComponentStorage* const> storages,
                                     std::span<const TypeId> typeIds)
    : count(storages.size()) {
    std::array<size_t, maxTypes> order{};
    std::iota(order.begin(), order.begin() + count, 0);
    // An insertion sort: stable, and with at most three types it needs no
    // buffer, where std::stable_sort asks the heap for one on every view.
    for (size_t k = 1; k < count; ++k) {
        for (size_t m = k; m > 0 && storages[order[m]]->set().size() < storages[order[m - 1]]->set().size();
             --m) {
            std::swap(order[m], order[m - 1]);
        }
    }
    for (size_t k = 0; k < count; ++k) {
        sets[k] = &storages[order[k]]->set();
        types[k] = typeIds[order[k]];
    }
    position = sets[0]->size();
}

std::optional<Entity> MultiViewIterator::next() {
    const std::span<const Entity> driving = sets[0]->dense();
    // Removing the current member and one not yet reached can leave the
    // driving list shorter than the position: resume at its end, never past it.
    position = std::min(position, driving.size());
    while (position > 0) {
        --position;
        const Entity entity = driving[position];
        const auto inSet = [&](const SparseSet* set) { return set->contains(entity); };
        if (std::all_of(sets.begin() + 1, sets.begin() + count, inSet)) {
            return entity;
        }
    }
    return std::nullopt;
}

MultiView::MultiView(std::span<const ComponentStorage* const> viewStorages, std::span<const TypeId> typeIds)
    : count(viewStorages.size()) {
    std::copy(viewStorages.begin(), viewStorages.end(), storages.begin());
    std::copy(typeIds.begin(), typeIds.end(), types.begin());
}

} // namespace zvz
