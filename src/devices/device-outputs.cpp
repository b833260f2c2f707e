#include "devices/device-outputs.hpp"

#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"

namespace zvz {

void signalTargetsOn(const StateMachineContext& context, std::span<const EntityReference> targets) {
    for (const EntityReference& target : targets) {
        signalDeviceByUuid(context, target.entityId);
    }
}

void signalTargetsOff(const StateMachineContext& context, std::span<const EntityReference> targets) {
    for (const EntityReference& target : targets) {
        signalDeviceOffByUuid(context, target.entityId);
    }
}

void showAnimation(const StateMachineContext& context, std::string_view name, bool loop) {
    playAnimation(*context.registry, context.entity, name, true, loop, context.time);
}

void playDeviceSound(const StateMachineContext& context, std::string_view name) {
    context.registry->context<AssetHooks>().playSound(*context.registry, name);
}

} // namespace zvz
