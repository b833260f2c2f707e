// Saves of the older kind, recorded as things stood (version 1), made by
// hand for the scenes they belong to: a scene built device by device and the
// entries such a game wrote for it, each put in its kind's map.
#pragma once

#include "actor/debug-draw-queue.hpp"
#include "assets/placeholder-sprite.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/enter-area-activator.hpp"
#include "save/save-data.hpp"
#include "support/device-graph.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace zvz::test {

struct OlderSave : DeviceGraph {
    static constexpr std::string_view tileLook = "idle brown right";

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
        const Uuid id =
            add(EntityType::destructibleTile,
                EntityDestructibleTile{.animation = property(std::string(tileLook)), .activates = {}});
        save.destructibleTiles.put(id, DestructibleTileState::destroyed);
        return id;
    }
    Uuid firedTrigger() {
        const Uuid id =
            add(EntityType::enterAreaActivator, EntityEnterAreaActivator{.activates = {}, .activator = {}});
        save.enterAreaActivators.put(id, EnterAreaActivatorState::activated);
        return id;
    }
};

// The world of an older save's scene. DeviceScene makes every entity before
// anything can be given to it, and cannot make a destructible tile (which
// wants its sheet) or an enter-area activator (whose placeholder sprite
// wants a texture, made only with a window): those are left out and made
// last, once their sheet and a stand-in texture are there, in either file
// order.
struct OlderSaveScene : DeviceScene {
    explicit OlderSaveScene(const DeviceGraph& graph) : DeviceScene(withoutMadeLast(graph)) {
        addSheet(AnimationSheet::destructibleTile);
        Texture2D standIn{};
        standIn.id = 1;
        registry.setContext(PlaceholderTexture{standIn});
        // Where a trigger draws its area every step.
        registry.setContext(DebugDrawQueue{});
        for (const SceneEntity& made : graph.entities) {
            if (isMadeLast(made)) {
                materializeEntity(registry, made, false, now());
            }
        }
    }

  private:
    static bool isMadeLast(const SceneEntity& made) {
        return made.type.type == EntityType::destructibleTile ||
               made.type.type == EntityType::enterAreaActivator;
    }
    static DeviceGraph withoutMadeLast(DeviceGraph graph) {
        std::erase_if(graph.entities, isMadeLast);
        return graph;
    }
};

} // namespace zvz::test
