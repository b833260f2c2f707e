// The two steps every restore of a scene's devices takes, whichever reading
// of the save it follows: listing the devices of one kind, and standing one
// device in a state.
#pragma once

#include "actor/device-signal.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <vector>

namespace zvz {

// The scene's devices of one kind, in its storage's order: the entities
// made from the scene file, each with its id. Listed first, because a
// restore is a state transition, which may add or remove components of
// other kinds.
template <class Device> std::vector<Entity> scenesDevicesOf(Registry& registry) {
    std::vector<Entity> devices;
    for (const Entity entity : registry.storageFor<Device>().set().dense()) {
        if (registry.has<EntityId>(entity) && registry.has<DeviceComponent>(entity)) {
            devices.push_back(entity);
        }
    }
    return devices;
}

// The saved state, then the kind's first update, which takes the device
// straight to what that state shows without signalling anyone.
template <class Device, class State> void standThenInit(const StateMachineContext& context, State saved) {
    context.get<Device>().state = saved;
    Device::init(context);
}

} // namespace zvz
