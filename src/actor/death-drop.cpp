/*
 * Picks and requests the loot of dying entities. A weighted draw in single precision picks one
 * template from a DeathDrop's list. Each world step turns the drop of every dying entity with a
 * body into a spawn request at that body's centre. The draw takes its uniform number from the
 * registry's RandomSource, so each weighted drop uses one draw from it.
 */
#include "actor/death-drop.hpp"

#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "entity-world/lent-lists.hpp"
#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "platform/panic.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace zvz {
namespace {

// 2^-23: keeps the point below the sum however r x sum rounds.
constexpr float belowSum = 0x1p-23f;

// A single drop returns its template without drawing, so only weighted drops use the random
// source.
DropTemplate chooseTemplate(Registry& registry, const DeathDrop& drop) {
    if (drop.kind != DeathDrop::Kind::weighted) {
        return drop.single;
    }
    const float r = registry.context<RandomSource>().nextUnitFloat();
    const size_t index = chooseWeightedIndex(drop.weights, r);
    // Weights and templates are paired by index, so an index past the templates is fatal.
    if (index >= drop.templates.size()) {
        panicUnreachable();
    }
    return drop.templates[index];
}

} // namespace

size_t chooseWeightedIndex(std::span<const float> weights, float r) {
    if (weights.empty()) {
        panicUnreachable();
    }
    float sum = 0.0f;
    for (const float weight : weights) {
        sum += weight;
    }
    const float scaled = r * sum;
    const float highest = sum - belowSum;
    // std::min would pass a NaN through, because every comparison with it is false, so a NaN
    // product is replaced by the highest point explicitly.
    const float point = std::isnan(scaled) ? highest : std::min(scaled, highest);
    // Catches a sum that is infinite or not a number, because then the point cannot lie below it.
    if (!(point < sum)) {
        panicUnreachable();
    }
    // Example with weights {1, 3} and r = 0.5: the sum is 4 and the point is 2, so the totals are
    // 1 and then 4, and 4 > 2 picks index 1. With r = 0.25 the point is 1, which equals the first
    // total, so it also goes to index 1. With all-zero weights the point is -2^-23, which the
    // first total of 0 exceeds, so index 0 is picked.
    float runningTotal = 0.0f;
    for (size_t index = 0; index < weights.size(); ++index) {
        runningTotal += weights[index];
        if (runningTotal > point) {
            return index;
        }
    }
    panicUnreachable();
}

void spawnDeathDrops(Registry& registry) {
    // Without the physics world's hooks no entity has a body, so there is nothing to drop.
    if (!registry.hasContext<BodyHooks>()) {
        return;
    }
    const BodyHooks& bodies = registry.context<BodyHooks>();
    const ComponentStorage* bodyStorage = registry.findStorage(bodies.bodyType);
    if (!bodyStorage) {
        return;
    }
    const std::array<const ComponentStorage*, 3> storages{
        &registry.storageFor<DeathDrop>(), &registry.storageFor<DeathComponent>(), bodyStorage};
    const std::array<TypeId, 3> types{typeIdOf<DeathDrop>, typeIdOf<DeathComponent>, bodies.bodyType};
    MultiViewIterator walk(storages, types);
    // Entities are collected and stripped only after the walk, so the DeathDrop storage the view
    // walks stays unchanged while it runs.
    EntityLists::Lent dropped(registry);
    while (const std::optional<Entity> entity = walk.next()) {
        const DeathDrop drop = registry.getCopy<DeathDrop>(*entity);
        const DropTemplate chosen = chooseTemplate(registry, drop);
        // Each drop gets a fresh random id of its own, which also reads the registry's randomness.
        const Uuid id = Uuid::random(registry);
        const Vector2 position = bodies.bodyCentre(registry, *entity);
        registry.createWithComponent(SpawnComponent::materialize(
            {id, SceneEntityRequest::constantType(chosen.data), position, {0.0f, 0.0f}}));
        dropped->push_back(*entity);
    }
    for (const Entity entity : *dropped) {
        registry.remove<DeathDrop>(entity);
    }
}

} // namespace zvz
