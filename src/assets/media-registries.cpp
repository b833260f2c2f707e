#include "assets/media-registries.hpp"

#include "assets/project.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <string>

namespace zvz {
namespace {

// Loads every file of `files` into `loaded` in the map's order; the first
// that raylib refuses ends the program with its line, `what` naming the
// kind as the line does.
template <class Value, class Load, class IsValid>
void loadEach(const AssetMap& files, LoadedAssets<Value>& loaded, Load load, IsValid isValid,
              std::string_view what, Error failure) {
    for (const auto& [id, path] : files) {
        const std::string openable = fileSystemPath(path);
        // raylib would cut a path at a NUL and block on a FIFO.
        const bool regular = checkRegularFile(openable).has_value();
        const Value value = regular ? load(openable.c_str()) : Value{};
        if (!regular || !isValid(value)) {
            logMediaLoadFailed(what, path, failure);
            exitWithoutTeardown(statusLoadFailed);
        }
        loaded.put(id, value);
    }
}

} // namespace

void loadTextures(Registry& registry) {
    registry.setContext(TextureRegistry{});
    loadEach(registry.context<Project>().textures, registry.context<TextureRegistry>(), LoadTexture,
             IsTextureValid, "texture with raylib", Error::LoadTexture);
}

void loadSounds(Registry& registry) {
    registry.setContext(SoundRegistry{});
    loadEach(registry.context<Project>().sounds, registry.context<SoundRegistry>(), LoadSound, IsSoundValid,
             "sound file", Error::LoadSound);
    SetMasterVolume(masterVolume);
}

void logMediaLoadFailed(std::string_view what, std::string_view path, Error error) {
    logError("Could not load {} \"{}\": {}", what, escapedForLine(path, LineValue::path), error);
}

} // namespace zvz
