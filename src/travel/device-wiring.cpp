/*
 * Builds, by device handle index, the lists of targets and drivers that the devices' activates
 * references draw, and walks them breadth first. The constructor resolves each id once through a
 * map to its first carrier, so later walks only index vectors. reach and driversReaching share one
 * walk, which follows either targets or drivers and passes on only through relays and delay
 * devices.
 */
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
#include <type_traits>

namespace zvz {
namespace {

// The two overloads let one wiring lambda read an activates entry whether it holds a bare Uuid or
// an EntityReference.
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
    // Non-devices are dropped only after every id has its first carrier, so an id whose first
    // carrier is not a device maps to nothing, even where a later carrier is one.
    std::erase_if(found, [&](const auto& entry) { return !registry.has<DeviceComponent>(entry.second); });
    return found;
}

} // namespace

DeviceWiring::DeviceWiring(Registry& registry) {
    const std::unordered_map<Uuid, Entity> byId = devicesById(registry);
    const std::span<const Entity> devices = registry.storageFor<DeviceComponent>().set().dense();
    // Slots cover up to the highest device index. For example, devices at indices 3 and 7 give 8
    // slots, and the unused slots stay empty.
    uint32_t slots = 0;
    for (const Entity device : devices) {
        slots = std::max(slots, device.index() + 1);
    }
    targets_.resize(slots);
    drivers_.resize(slots);
    passesOn_.resize(slots);

    const auto addTarget = [&](Entity device, const auto& reference) {
        if (const auto found = byId.find(idOf(reference)); found != byId.end()) {
            targets_[device.index()].push_back(found->second);
            drivers_[found->second.index()].push_back(device);
        }
    };
    // One pass over each wired kind's storage; relays and delay devices pass
    // what reaches them on.
    const auto wireKind = [&]<class Device>(std::type_identity<Device>, bool passesOn) {
        TypedStorage<Device>& storage = registry.storageFor<Device>();
        for (const Entity device : storage.set().dense()) {
            // An entity that has the kind's component but no DeviceComponent is skipped, since its
            // index may lie beyond the slots.
            if (!registry.has<DeviceComponent>(device)) {
                continue;
            }
            const auto& activates = storage.valueOf(device).activates;
            // activates is either a container of references or a single one, and both go through
            // addTarget. An id listed twice draws two wires, which the walk's seen check absorbs.
            if constexpr (requires { activates.begin(); }) {
                for (const auto& reference : activates) {
                    addTarget(device, reference);
                }
            } else {
                addTarget(device, activates);
            }
            passesOn_[device.index()] = passesOn;
        }
    };
    wireKind(std::type_identity<SignalDevice>{}, true);
    wireKind(std::type_identity<DelayDevice>{}, true);
    wireKind(std::type_identity<ToggleDevice>{}, false);
    wireKind(std::type_identity<TimedToggleDevice>{}, false);
    wireKind(std::type_identity<Button>{}, false);
    wireKind(std::type_identity<ExplosiveWallDevice>{}, false);
    wireKind(std::type_identity<DestructibleTile>{}, false);
    wireKind(std::type_identity<EnterAreaActivator>{}, false);
}

std::vector<bool> DeviceWiring::reach(std::span<const Entity> sources,
                                      const std::function<bool(Entity)>& blocked) const {
    return walk(targets_, sources, blocked, [](Entity) {});
}

std::vector<Entity> DeviceWiring::driversReaching(Entity device) const {
    std::vector<Entity> found;
    // Starts from the device itself as a one-entry span and collects each driver in the order the
    // walk reaches it.
    walk(drivers_, std::span<const Entity>(&device, 1), nullptr,
         [&](Entity driver) { found.push_back(driver); });
    return found;
}

template <class Visit>
std::vector<bool> DeviceWiring::walk(const std::vector<std::vector<Entity>>& wires,
                                     std::span<const Entity> from, const std::function<bool(Entity)>& blocked,
                                     Visit visit) const {
    std::vector<bool> seen(slots());
    std::deque<Entity> waiting;
    // Only the wires out of the sources are queued, so a source is expanded whatever its kind, and
    // is marked reached only if a ring brings the walk back to it.
    for (const Entity start : from) {
        std::ranges::copy(wiresOf(wires, start), std::back_inserter(waiting));
    }
    while (!waiting.empty()) {
        const Entity device = waiting.front();
        waiting.pop_front();
        // Duplicates in the queue are dropped here, when popped. A blocked device is not marked
        // seen, so a later copy of it is checked again.
        if (seen[device.index()] || (blocked && blocked(device))) {
            continue;
        }
        seen[device.index()] = true;
        visit(device);
        if (passesOn_[device.index()]) {
            std::ranges::copy(wiresOf(wires, device), std::back_inserter(waiting));
        }
    }
    return seen;
}

} // namespace zvz
