#include "travel/device-restore.hpp"

#include "travel/older-device-restore.hpp"

namespace zvz {

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    restoreOlderDeviceStates(registry, worldSave, worldSave.version, now);
}

} // namespace zvz
