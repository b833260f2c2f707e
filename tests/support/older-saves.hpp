// Saves of the older kind, recorded as things stood (version 1), made by
// hand for the scenes they belong to: a scene built device by device and the
// entries such a game wrote for it, each put in its kind's map.
#pragma once

#include "save/save-data.hpp"
#include "support/device-graph.hpp"

namespace zvz::test {

struct OlderSave : DeviceGraph {
    SaveData save = [] {
        SaveData record;
        record.version = standingVersion;
        record.maxHealth = 3;
        return record;
    }();

    void saved(const Uuid& id, ToggleState state) { save.toggles.put(id, state); }
    void saved(const Uuid& id, DoorState state) { save.doors.put(id, state); }
};

} // namespace zvz::test
