// The forest boss's fixture arena, as the text of a scene file: a level of
// 80 x 30 tiles centred on the origin with its floor's top at y = 224, the
// boss standing on it at the right, its three orb points above it, and the
// arena's devices under the fixed ids the boss addresses. The player enters
// left of the boss, outside its far box, and fires the arena's activator a
// few steps to the right, with the boss in view. Shared by the
// headless boss tests and the fight under Xvfb.
#pragma once

#include "support/device-scene-json.hpp"

#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz::test::arena {

inline constexpr int columns = 80;
inline constexpr int rows = 30;
inline constexpr float floorTop = 224.0f;
inline constexpr Vector2 levelSize{columns * 16.0f, rows * 16.0f};

inline constexpr std::string_view sceneId = "f0000000-0000-4000-8000-000000000001";
inline constexpr Vector2 bossAt{280, floorTop - 58};
inline constexpr Vector2 startAt{60, floorTop - 16};
// The activator's strip, across the arena's mouth.
inline constexpr float activatorX = 120.0f;
inline constexpr Vector2 orbPoints[3]{{180, 60}, {280, 20}, {380, 60}};
inline constexpr Vector2 chestAt{-200, floorTop - 16};
inline constexpr Vector2 exitDoorAt{600, floorTop - 24};

// The fixed ids of the level devices the boss signals.
inline constexpr std::string_view activatorId = "5578ff10-f372-4578-b54b-f6aacbab8a79";
inline constexpr std::string_view entryDoorId = "383dd34c-1007-4d09-a2f3-0223671df6d3";
inline constexpr std::string_view chestDoorId = "c0c4d2c1-7681-40fb-8506-b35390576522";
inline constexpr std::string_view stepAId = "dcf32c2b-fa0c-421d-9db4-5df51d7cc444";
inline constexpr std::string_view stepBId = "1609ed66-85ea-44c0-8a0c-eb8f717acac2";
inline constexpr std::string_view thrownMoverId = "e203eee6-3fbf-4163-9c3b-54fad6e101b8";
inline constexpr std::string_view bobbedToggleId = "f2f1fb31-6e1f-41e7-b820-097d90c49294";
inline constexpr std::string_view exitToggleId = "87d4087b-3f35-4f6f-911c-166f0b945812";
inline constexpr std::string_view exitFogId = "741f95d3-15f6-430b-a14a-968e10d05947";
// Ids of this fixture's own.
inline constexpr std::string_view bossId = "f0000000-0000-4000-8000-000000000002";
inline constexpr std::string_view exitDoorId = "f0000000-0000-4000-8000-000000000003";
inline constexpr std::string_view chestId = "f0000000-0000-4000-8000-000000000004";

// The scene, its tilemap entity naming `levelId`.
inline std::string sceneJson(std::string_view levelId) {
    return sceneFile(
        sceneId,
        {
            tilemapEntry("f0000000-0000-4000-8000-000000000010", levelId),
            entranceEntry("f0000000-0000-4000-8000-000000000011", "start", startAt.x, startAt.y),
            plainEntry(bossId, "forestBoss", bossAt.x, bossAt.y),
            pointEntry("f0000000-0000-4000-8000-000000000012", "Orb Attack", orbPoints[0].x, orbPoints[0].y),
            pointEntry("f0000000-0000-4000-8000-000000000013", "Orb Attack 2", orbPoints[1].x, orbPoints[1].y),
            pointEntry("f0000000-0000-4000-8000-000000000014", "Orb Attack 3", orbPoints[2].x, orbPoints[2].y),
            activatorEntry(activatorId, activatorX, 0, 32, levelSize.y, {}),
            // The way in stays open until the boss regenerates; the chest's door
            // and the two steps hang out of reach, so only their states count.
            doorEntry(entryDoorId, -300, floorTop - 24, true),
            doorEntry(chestDoorId, -560, -160, false),
            extendingBlockEntry(stepAId, -400, -160, false),
            extendingBlockEntry(stepBId, -360, -160, false),
            plainEntry(thrownMoverId, "mover", -560, floorTop - 16),
            toggleEntry(bobbedToggleId, 150, 100, "f0000000-0000-4000-8000-0000000000ff"),
            toggleEntry(exitToggleId, 620, -100, exitDoorId),
            doorEntry(exitDoorId, exitDoorAt.x, exitDoorAt.y, false),
            fogEntry(exitFogId, 600, 160, 64, 96),
            chestEntry(chestId, chestAt.x, chestAt.y, "boulder"),
        }) +
           "\n";
}

} // namespace zvz::test::arena
