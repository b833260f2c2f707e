// The one record of a run: the registry with every entity, component and
// context record, the clocks, the arenas, the directories and paths, the
// player's entities and the flags, owned by the program entry from start-up
// to shutdown and handed by reference to everything that needs it. Its
// address never changes: the `Game` context record and listeners hold it.
// Its members that run the game are defined by the modules that own those
// concerns: scene entry and unload by travel, the frame, the world step and
// shutdown by app.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/frame-arena.hpp"
#include "entity-world/registry.hpp"
#include "game/camera-state.hpp"
#include "game/carried-player-state.hpp"
#include "game/entrance-selector.hpp"
#include "save/save-data.hpp"

#include <memory_resource>
#include <optional>
#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz {

// The world advances in steps of exactly this much game time.
inline constexpr double fixedStepLength = 0.01;
// A frame's time is clamped to one step in single precision (0.0099999998 as
// a double), so a frame never runs more than one step and a slow frame slows
// the game down instead of catching up.
inline constexpr float frameTimeClamp = 0.01f;

inline constexpr int screenWidth = 1920;
inline constexpr int screenHeight = 1080;
inline constexpr const char* windowTitle = "Zevu Vuziduzu ZOZ";
inline constexpr int targetFramesPerSecond = 100;

struct Game {
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    double realClock = 0.0;  // sum of clamped frame times; frozen while paused
    double fixedClock = 0.0; // game time: the "now" of every system and state function
    double frameStartTime = 0.0;
    double stepAccumulator = 0.0;

    std::string assetDirectory;
    std::string projectDirectory; // absolute
    std::string cacheDirectory;
    std::string entryScenePath; // the target of every respawn; never changed after start-up
    std::string savePath;
    SaveRecords saves;

    // Data that lives as long as the game; given back whole at shutdown.
    std::pmr::monotonic_buffer_resource gameArena;
    // Emptied at the start of every frame, keeping its blocks, which it
    // takes from the game arena once.
    FrameArena frameArena{&gameArena};
    // The loaded scene file's data; emptied when a scene is unloaded.
    std::pmr::monotonic_buffer_resource sceneFileArena;

    Registry registry;

    CameraState camera;

    // Set by the first scene entry.
    Entity player;
    Entity playerArm;
    Entity playerShield;
    Entity playerWeapon;
    Entity playerLens;

    // Filled just before a scene change unloads the old scene; emptied by
    // the entry of the new one.
    std::optional<CarriedPlayerState> carriedPlayer;

    bool paused = false;
    bool quitRequested = false;
    // Inside a world step, before its state machines: the devices' next step
    // is this one.
    bool stepping = false;

    // When the devices run next, for what a save or a scene change collects.
    DeviceStepClock deviceClock() const {
        return {.next = stepping ? fixedClock : fixedClock + fixedStepLength, .stepLength = fixedStepLength};
    }

    // One pass of the main loop: clocks, pre-update, at most one world step, drawing.
    void frame();
    // The frame without its drawing, on a given clock reading and frame time.
    void advanceFrame(double frameStart, float frameTime);
    void preUpdate();
    // One world step of `stepLength` seconds, its systems in their fixed order.
    void update(float stepLength);
    // Builds the whole world of the scene at `scenePath` with the player at
    // the selected entrance plus `offset`, moving at `velocity`. The save file
    // is read first when a path is given. Every failure ends the program with
    // status 1 before the new scene is used. Never unloads: the caller has.
    void enterScene(std::optional<std::string_view> savePathToRead, std::string_view scenePath,
                    const EntranceSelector& entrance, Vector2 offset, Vector2 velocity, double now);
    // Builds the loaded level and the scene's entities into the world.
    void buildLevel(double now);
    // Takes the current scene down: every entity, the level's textures, the
    // scene file's data and the `Scene` record. Other context records stay.
    void unloadScene();
    // Releases what the start-up built, in its fixed order, while the window
    // and the audio device are still open.
    void deinit();
};

// The `Game` context record is the record's address.
template <> struct QualifiedName<Game*> { static constexpr std::string_view value = "game.Game"; };

} // namespace zvz
