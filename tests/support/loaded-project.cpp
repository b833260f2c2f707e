/*
 * Writes a test project to disk, loads its Project and index with the loader's output captured,
 * then the textures, sounds, font, asset hooks and animation sets into the registry; releasing
 * gives back only the font.
 */
#include "support/loaded-project.hpp"

#include "actor/service-hooks.hpp"
#include "assets/animations.hpp"
#include "assets/asset-hooks.hpp"
#include "assets/game-font.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "platform/paths.hpp"
#include "support/captured-log.hpp"

namespace zvz::test {

testing::AssertionResult loadProjectAssets(Registry& registry, const TestProject& project,
                                           const std::filesystem::path& root) {
    project.write(root);
    if (!registry.hasContext<Project>()) {
        registry.setContext(Project{});
    }
    const std::string directory = root.string();
    Result<void> loaded;
    // The loader's standard error is captured so a failed load can carry its messages into the
    // assertion instead of the test log.
    const CapturedOutput output = capturedOutput([&] {
        loaded = loadProjectAndIndex(registry.context<Project>(), directory, joinPath(directory, "cache"));
    });
    if (!loaded) {
        return testing::AssertionFailure() << "the project did not load: " << output.standardError;
    }
    loadTextures(registry);
    loadSounds(registry);
    loadFont(registry);
    if (!registry.hasContext<AssetHooks>()) {
        registerAssetHooks(registry);
    }
    // A fresh Animations record replaces any earlier one each time a project is loaded.
    registry.setContext(Animations{});
    if (!registry.context<Animations>().init(registry)) {
        return testing::AssertionFailure() << "the animation sets did not load";
    }
    return testing::AssertionSuccess();
}

void releaseProjectAssets(Registry& registry) {
    if (registry.hasContext<GameFont>()) {
        unloadFont(registry);
    }
}

} // namespace zvz::test
