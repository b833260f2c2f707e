#include "view/draw-list.hpp"

#include "platform/panic.hpp"

#include <algorithm>
#include <limits>

namespace zvz {

namespace {

// Layer in the high half, order in the low: one unsigned comparison.
uint64_t drawKey(const DrawLayerComponent& layer) {
    return (static_cast<uint64_t>(layer.layer) << 32) | layer.order;
}

} // namespace

void DrawList::reserveSlots(size_t count) {
    if (buffer.size() >= count) {
        return;
    }
    constexpr size_t largest = std::numeric_limits<size_t>::max();
    const size_t extra = count / 2 + 32;
    buffer.resize(count > largest - extra ? largest : count + extra);
}

void DrawList::invalidate(Registry& registry, Entity entity) {
    static_cast<void>(registry);
    static_cast<void>(entity);
    reserveSlots(layers->set().size());
}

void createDrawList(Game& game) {
    Registry& registry = game.registry;
    DrawList drawList{.bodies = &registry.storageFor<RigidBody>(),
                      .layers = &registry.storageFor<DrawLayerComponent>(),
                      .textures = &registry.storageFor<TextureComponent>(),
                      .buffer = std::vector<Entity>(initialDrawListSlots),
                      .showBodyOutlines = false};
    registry.setContext(std::move(drawList));
    DrawList& registered = registry.context<DrawList>();
    registered.bodies->constructionListeners.connect(Listener::bound<&DrawList::invalidate>(registered));
}

void releaseDrawList(Registry& registry) {
    if (!registry.hasContext<DrawList>()) {
        return;
    }
    DrawList& drawList = registry.context<DrawList>();
    drawList.bodies->constructionListeners.disconnect(&drawList);
    registry.removeContext<DrawList>();
}

bool compareDrawOrder(const DrawList& drawList, Entity a, Entity b) {
    const SparseSet& members = drawList.layers->set();
    if (!members.contains(a) || !members.contains(b)) {
        panicUnreachable();
    }
    return drawKey(drawList.layers->valueOf(a)) < drawKey(drawList.layers->valueOf(b));
}

std::span<const Entity> sortedLayeredSprites(DrawList& drawList, Registry& registry) {
    const SparseSet& members = drawList.layers->set();
    const SparseSet& hidden = registry.storageFor<Invisible>().set();
    // Layers added after the last body was made would not fit otherwise.
    drawList.reserveSlots(members.size());
    size_t count = 0;
    const SparseSet& bodies = drawList.bodies->set();
    for (const Entity entity : members.dense()) {
        if (hidden.contains(entity)) {
            continue;
        }
        // A sprite is drawn on its body: a layer without one is a broken contract.
        if (!bodies.contains(entity)) {
            panicUnreachable();
        }
        drawList.buffer[count++] = entity;
    }
    // A stable sort: ties fall back on the storage order the buffer was
    // filled in. Sorting on that full key with an unstable sort gives the
    // same result without the temporary buffer std::stable_sort allocates.
    // Every entity here is a member, so the keys are read without the
    // membership test of `compareDrawOrder`.
    TypedStorage<DrawLayerComponent>& layers = *drawList.layers;
    const auto first = drawList.buffer.begin();
    std::sort(first, first + static_cast<std::ptrdiff_t>(count), [&](Entity a, Entity b) {
        const uint64_t keyA = drawKey(layers.valueOf(a));
        const uint64_t keyB = drawKey(layers.valueOf(b));
        return keyA < keyB || (keyA == keyB && members.index(a) < members.index(b));
    });
    return {drawList.buffer.data(), count};
}

} // namespace zvz
