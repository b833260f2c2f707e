#include "travel/device-restore.hpp"

#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"

#include <vector>

namespace zvz {
namespace {

// Every entity of the kind's storage that has an entry gets `restore` with
// the saved state. The entities are listed first: a restore is a state
// transition, which may add or remove components of other kinds.
template <class Device, class State, class Restore>
void restoreKind(Registry& registry, const OrderedMap<Uuid, State>& states, double now, Restore restore) {
    const std::span<const Entity> dense = registry.storageFor<Device>().set().dense();
    const std::vector<Entity> devices(dense.begin(), dense.end());
    for (const Entity entity : devices) {
        if (const State* saved = states.find(registry.get<EntityId>(entity).uuid)) {
            restore(StateMachineContext{&registry, now, entity}, *saved);
        }
    }
}

// The saved state, then the kind's first update, which takes the device
// straight to what that state shows without signalling anyone.
template <class Device, class State> void restoreThenInit(const StateMachineContext& context, State saved) {
    context.get<Device>().state = saved;
    Device::init(context);
}

} // namespace

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    restoreKind<DoorDevice>(registry, worldSave.doors, now, Door::restore);
    restoreKind<ToggleDevice>(registry, worldSave.toggles, now, Toggle::restore);
    restoreKind<Chest>(registry, worldSave.chests, now, restoreThenInit<Chest, ChestState>);
    restoreKind<FogOfWar>(registry, worldSave.fogsOfWar, now, restoreThenInit<FogOfWar, FogOfWarState>);
    restoreKind<ExplosiveWallDevice>(registry, worldSave.explosiveWalls, now,
                                     restoreThenInit<ExplosiveWallDevice, ExplosiveWallState>);
    // The saved value does not count: the block takes the position its level gives.
    restoreKind<ExtendingBlockZ>(registry, worldSave.extendingBlocks, now,
                                 restoreThenInit<ExtendingBlockZ, ExtendingBlockZState>);
    restoreKind<DestructibleTile>(registry, worldSave.destructibleTiles, now,
                                  restoreThenInit<DestructibleTile, DestructibleTileState>);
    restoreKind<EnterAreaActivator>(registry, worldSave.enterAreaActivators, now,
                                    restoreThenInit<EnterAreaActivator, EnterAreaActivatorState>);
}

} // namespace zvz
