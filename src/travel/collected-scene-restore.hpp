// The restore of a scene that a save names as collected: every device stands
// as its entries say, or at the state the scene file gives it where it has
// none, and nothing is worked out. No relay announces, no device sends, no
// sound plays and no movement runs. What a network still running when it
// was collected holds (an edge waiting, a timer, a delay device's queue)
// is put back counted from the devices' next step, so that it runs on as it
// ran in play. A door or block saved in its movement stands where the
// movement ends.
#pragma once

#include "entity-world/registry.hpp"
#include "save/device-step-clock.hpp"
#include "save/save-data.hpp"

namespace zvz {

// `now` is the scene-entry clock; `clock` counts the devices' steps from
// their next one.
void restoreCollectedScene(Registry& registry, const SaveData& save, double now, DeviceStepClock clock);

} // namespace zvz
