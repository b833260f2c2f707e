#include "travel/device-wiring.hpp"

#include "actor/device-signal.hpp"
#include "devices/button.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"

#include <algorithm>
#include <deque>

namespace zvz {
namespace {

const Uuid& idOf(const Uuid& id) {
    return id;
}
const Uuid& idOf(const EntityReference& reference) {
    return reference.entityId;
}

std::unordered_map<Uuid, Entity> devicesById(Registry& registry) {
    std::unordered_map<Uuid, Entity> found;
    TypedStorage<EntityId>& ids = registry.storageFor<EntityId>();
    for (const Entity entity : ids.set().dense()) {
        // The first entity with the id is the one a send finds, device or not.
        found.try_emplace(ids.valueOf(entity).uuid, entity);
    }
    std::erase_if(found, [&](const auto& entry) { return !registry.has<DeviceComponent>(entry.second); });
    return found;
}

} // namespace

DeviceWiring::DeviceWiring(Registry& registry) {
    const std::unordered_map<Uuid, Entity> byId = devicesById(registry);
    const std::span<const Entity> devices = registry.storageFor<DeviceComponent>().set().dense();
    uint32_t slots = 0;
    for (const Entity device : devices) {
        slots = std::max(slots, device.index() + 1);
    }
    targets_.resize(slots);
    passesOn_.resize(slots);

    const auto wire = [&](Entity from, const auto& references) {
        std::vector<Entity>& targets = targets_[from.index()];
        const auto add = [&](const auto& reference) {
            if (const auto found = byId.find(idOf(reference)); found != byId.end()) {
                targets.push_back(found->second);
            }
        };
        if constexpr (requires { references.begin(); }) {
            std::ranges::for_each(references, add);
        } else {
            add(references);
        }
    };
    for (const Entity device : devices) {
        if (registry.has<SignalDevice>(device)) {
            wire(device, registry.get<SignalDevice>(device).activates);
            passesOn_[device.index()] = true;
        } else if (registry.has<DelayDevice>(device)) {
            wire(device, registry.get<DelayDevice>(device).activates);
            passesOn_[device.index()] = true;
        } else if (registry.has<ToggleDevice>(device)) {
            wire(device, registry.get<ToggleDevice>(device).activates);
        } else if (registry.has<TimedToggleDevice>(device)) {
            wire(device, registry.get<TimedToggleDevice>(device).activates);
        } else if (registry.has<Button>(device)) {
            wire(device, registry.get<Button>(device).activates);
        } else if (registry.has<ExplosiveWallDevice>(device)) {
            wire(device, registry.get<ExplosiveWallDevice>(device).activates);
        } else if (registry.has<DestructibleTile>(device)) {
            wire(device, registry.get<DestructibleTile>(device).activates);
        } else if (registry.has<EnterAreaActivator>(device)) {
            wire(device, registry.get<EnterAreaActivator>(device).activates);
        }
    }
}

std::span<const Entity> DeviceWiring::targetsOf(Entity device) const {
    return device.index() < targets_.size() ? std::span<const Entity>(targets_[device.index()])
                                            : std::span<const Entity>();
}

std::vector<bool> DeviceWiring::reach(std::span<const Entity> sources,
                                      const std::function<bool(Entity)>& blocked) const {
    std::vector<bool> reached(slots());
    std::deque<Entity> waiting;
    for (const Entity source : sources) {
        std::ranges::copy(targetsOf(source), std::back_inserter(waiting));
    }
    while (!waiting.empty()) {
        const Entity device = waiting.front();
        waiting.pop_front();
        if (reached[device.index()] || (blocked && blocked(device))) {
            continue;
        }
        reached[device.index()] = true;
        if (passesOn_[device.index()]) {
            std::ranges::copy(targetsOf(device), std::back_inserter(waiting));
        }
    }
    return reached;
}

} // namespace zvz
