// Saves of the older kind, recorded as things stood (version 1), made by
// hand for the scenes they belong to: a scene built device by device and the
// entries such a game wrote for it, each put in its kind's map.
#pragma once

#include "devices/destructible-tile.hpp"
#include "devices/enter-area-activator.hpp"
#include "save/save-data.hpp"
#include "support/device-graph.hpp"

#include <string>
#include <string_view>
#include <vector>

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

    // A wall, tile or trigger that had fired at the save, each added with
    // its entry.
    Uuid blownUpWall() {
        const Uuid id = explosiveWall();
        save.explosiveWalls.put(id, ExplosiveWallState::destroyed);
        return id;
    }
    Uuid brokenTile() {
        const Uuid id = tile();
        save.destructibleTiles.put(id, DestructibleTileState::destroyed);
        return id;
    }
    Uuid firedTrigger() {
        const Uuid id = trigger();
        save.enterAreaActivators.put(id, EnterAreaActivatorState::activated);
        return id;
    }
};

} // namespace zvz::test
