#include "travel/device-restore.hpp"

#include "entity-world/entity-id.hpp"
#include "game/game.hpp"
#include "scene/scene-file.hpp"
#include "travel/collected-scene-restore.hpp"
#include "travel/older-device-restore.hpp"

#include <optional>

namespace zvz {

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    if (worldSave.version < completeVersion) {
        restoreOlderDeviceStates(registry, worldSave, worldSave.version, now);
        return;
    }
    const Uuid scene = registry.hasContext<Scene>() ? registry.context<Scene>().id : Uuid{};
    if (worldSave.collected(scene)) {
        restoreCollectedScene(registry, worldSave, now,
                              {.next = now + fixedStepLength, .stepLength = fixedStepLength});
        return;
    }
    // A scene collected by an older save keeps that save's reading; its
    // entries were all written at one collection, so any one tells it.
    for (const Entity entity : registry.storageFor<EntityId>().set().dense()) {
        if (const std::optional<uint64_t> reading =
                worldSave.olderReadingOf(registry.get<EntityId>(entity).uuid)) {
            restoreOlderDeviceStates(registry, worldSave, *reading, now);
            return;
        }
    }
}

} // namespace zvz
