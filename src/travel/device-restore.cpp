#include "travel/device-restore.hpp"

#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/extending-block-z.hpp"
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

} // namespace

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    restoreKind<DoorDevice>(registry, worldSave.doors, now, Door::restore);
    restoreKind<ToggleDevice>(registry, worldSave.toggles, now, Toggle::restore);
    // The saved value does not count: the block takes the position its level gives.
    restoreKind<ExtendingBlockZ>(registry, worldSave.extendingBlocks, now,
                                 [](const StateMachineContext& context, ExtendingBlockZState saved) {
                                     context.get<ExtendingBlockZ>().state = saved;
                                     ExtendingBlockZ::init(context);
                                 });
    restoreKind<EnterAreaActivator>(registry, worldSave.enterAreaActivators, now,
                                    [](const StateMachineContext& context, EnterAreaActivatorState saved) {
                                        context.get<EnterAreaActivator>().state = saved;
                                        EnterAreaActivator::init(context);
                                    });
}

} // namespace zvz
