// The one record of a run: clocks, directories and flags, owned by the
// program entry from start-up to shutdown and handed by reference to
// everything that needs it. The app module sits at the top: it may use every
// other module; none uses it back.
#pragma once

#include <string>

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
    double realClock = 0.0;  // sum of clamped frame times; frozen while paused
    double fixedClock = 0.0; // game time: the "now" of every system and state function
    double frameStartTime = 0.0;
    double stepAccumulator = 0.0;

    std::string assetDirectory;
    std::string projectDirectory;
    std::string cacheDirectory;
    std::string entryScenePath; // the target of every respawn; never changed after start-up
    std::string savePath;

    bool paused = false;
    bool quitRequested = false;

    // One pass of the main loop: clocks, pre-update, at most one world step, drawing.
    void frame();
    // The frame without its drawing, on a given clock reading and frame time.
    void advanceFrame(double frameStart, float frameTime);
    void preUpdate();
    // One world step of `stepLength` seconds, its systems in their fixed order.
    void update(float stepLength);
    void deinit();
};

} // namespace zvz
