// Program entry: configuration, window and audio, the start-up in its order,
// the main loop and the shutdown.
#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/library-log.hpp"
#include "app/startup-steps.hpp"
#include "assets/project.hpp"
#include "game/game.hpp"
#include "platform/heap-thresholds.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <raylib.h>
#include <string>
#include <vector>

using namespace zvz;

namespace {

// Exit status for a missing project, asset or scene setting, kept apart from statusLoadFailed,
// which is used when resolving a path or opening a device fails.
constexpr int statusConfigurationMissing = 0;

// A missing or unreadable .env is only logged. The run goes on with a default envFile, so the
// options and the process environment still apply.
Configuration readConfiguration() {
    Configuration configuration;
    configuration.environment = Environment::fromProcess();
    if (auto envFile = readEnvFile(".env")) {
        configuration.envFile = std::move(*envFile);
    } else {
        logError("Could not read .env: {}", envFile.error());
    }
    return configuration;
}

void openWindowAndAudio() {
    routeLibraryLog();
    // Routing is set up before InitWindow, so raylib's window and driver lines already go through
    // the game's log.
    InitWindow(screenWidth, screenHeight, windowTitle);
    // Without a display raylib carries on with no OpenGL context, and the
    // first drawing call would crash.
    if (!IsWindowReady()) {
        logError("Could not open window");
        exitWithoutTeardown(statusLoadFailed);
    }
    InitAudioDevice();
    if (!IsAudioDeviceReady()) {
        logError("Audo device not ready");
        exitWithoutTeardown(statusLoadFailed);
    }
    SetAudioStreamBufferSizeDefault(4096);
    SetWindowPosition(1, 14);
}

} // namespace

int main(int argc, char** argv) {
    setHeapThresholds();
    installFaultHandlers();
    const std::vector<std::string> args(argv, argv + argc);

    Configuration configuration = readConfiguration();
    openWindowAndAudio();

    logInfo("Running game with args:");
    configuration.options = parseStartOptions(args);

    const auto projectSetting = projectDirectorySetting(configuration);
    if (!projectSetting) {
        logError("Project directory not set, either pass --project <project-dir> or set QM_PROJECT_DIR "
                 "environment variable.");
        exitWithoutTeardown(statusConfigurationMissing);
    }
    auto projectDirectory = absoluteProjectDirectory(*projectSetting);
    if (!projectDirectory) {
        logError("Could not create realpath: {}", projectDirectory.error());
        exitWithoutTeardown(statusLoadFailed);
    }
    const auto assetSetting = assetDirectorySetting(configuration);
    if (!assetSetting) {
        logError("Asset directory not set, either pass --assets <asset-dir> or set QM_ASSET_DIR environment "
                 "variable.");
        exitWithoutTeardown(statusConfigurationMissing);
    }

    Game game;
    game.assetDirectory = *assetSetting;
    game.projectDirectory = std::move(*projectDirectory);
    game.cacheDirectory = cacheDirectory(game.projectDirectory);
    registerContextRecords(game);
    loadAssets(game);
    createWorld(game);

    // This must come after loadAssets, the step between registering the empty Project record and
    // reading it here to look up the project's entry scene.
    const auto startScene =
        chooseStartScene(configuration, projectEntryScenePath(game.registry.context<Project>()));
    if (!startScene) {
        logError(
            "Could not find entry scene; either set it in the project options, pass --scene <scene-path> "
            "(relative to project dir) or set the QM_DEFAULT_SCENE environment variable.");
        exitWithoutTeardown(statusConfigurationMissing);
    }
    // Logged twice: first the setting as chosen, then the path after a relative one is joined to
    // the project directory.
    logEntryScene(*startScene);
    game.entryScenePath = entryScenePath(game.projectDirectory, *startScene);
    logEntryScene(game.entryScenePath);

    auto savePath = resolveSavePath();
    if (!savePath) {
        logError("Could not create realpath: {}", savePath.error());
        exitWithoutTeardown(statusLoadFailed);
    }
    game.savePath = std::move(*savePath);

    // The only scene entry that reads the save file; respawns and transitions pass none.
    enterStartScene(game, game.savePath, game.entryScenePath);
    // Every system runs once before the first frame, without advancing time.
    game.update(0.0f);
    // At 100 frames per second a frame lasts about 0.01 s, one fixedStepLength, so a frame
    // normally runs exactly one world step.
    SetTargetFPS(targetFramesPerSecond);
    // With KEY_NULL, raylib's default exit key (Escape) no longer closes the window. The loop ends
    // only on the window's close request or on quitRequested.
    SetExitKey(KEY_NULL);

    while (!WindowShouldClose() && !game.quitRequested) {
        game.frame();
    }

    // The game's records are released while the audio device and the window are still open.
    game.deinit();
    CloseAudioDevice();
    CloseWindow();
    return 0;
}
