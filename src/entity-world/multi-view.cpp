#include "entity-world/multi-view.hpp"

#include <algorithm>
#include <numeric>

namespace zvz {

MultiViewIterator::MultiViewIterator(std::span<const ComponentStorage* const> storages,
                                     std::span<const TypeId> typeIds)
    : count(storages.size()) {
    std::array<size_t, maxTypes> order{};
    std::iota(order.begin(), order.begin() + count, 0);
    std::stable_sort(order.begin(), order.begin() + count, [&](size_t a, size_t b) {
        return storages[a]->set().size() < storages[b]->set().size();
    });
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
