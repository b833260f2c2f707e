/*
 * Finds textures and sounds through the project's asset index. findAssetByName builds the key name
 * plus suffix in a stack buffer, compares it with the last component of every index path and
 * accepts exactly one match. The get functions turn any miss into logged lines followed by an
 * immediate exit with status 1 through exitLookupFailed, so their callers always receive a value.
 */
#include "assets/asset-lookup.hpp"

#include "assets/media-registries.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/panic.hpp"

#include <array>
#include <cstring>

namespace zvz {
namespace {

constexpr int statusLookupFailed = 1;

[[noreturn]] void exitLookupFailed() {
    exitWithoutTeardown(statusLookupFailed);
}

} // namespace

std::string_view lastPathComponent(std::string_view path) {
    // Trailing separators name the same file; npos + 1 leaves nothing of an all-separator path.
    path = path.substr(0, path.find_last_not_of("/\\") + 1);
    const std::string_view last = baseName(path);
    // A drive on its own ("C:") is a root, not a file.
    const bool bareDrive = last.size() == path.size() && last.size() == 2 && last[1] == ':';
    return bareDrive ? std::string_view() : last;
}

Result<AssetMatch> findAssetByName(const Project& project, const AssetKind& kind, std::string_view name) {
    std::array<char, assetKeyCapacity> keyBuffer;
    // The size check comes before either copy so the buffer is never overrun; for example, a
    // 250-byte name with the 13-byte texture suffix needs 263 bytes and panics.
    if (name.size() + kind.suffix.size() > keyBuffer.size()) {
        panic("asset name too long for the lookup key");
    }
    std::memcpy(keyBuffer.data(), name.data(), name.size());
    std::memcpy(keyBuffer.data() + name.size(), kind.suffix.data(), kind.suffix.size());
    // The key views the stack buffer, so it is only used within this call.
    const std::string_view key(keyBuffer.data(), name.size() + kind.suffix.size());

    // Every entry is compared, of every kind: a second match anywhere makes the name ambiguous.
    size_t matches = 0;
    AssetMatch first;
    for (const auto& [id, path] : project.assetIndex) {
        // A path "art/hero/health.png.texture.json" ends in "health.png.texture.json", which
        // matches the name "health.png" with the texture suffix.
        if (lastPathComponent(path) == key) {
            if (matches == 0) {
                first = {id, path};
            }
            ++matches;
        }
    }
    if (matches == 0) {
        logAssetNotFound(kind, name);
        return std::unexpected(Error::NoAssetsFound);
    }
    if (matches > 1) {
        logMultipleAssetMatches(kind, name);
        return std::unexpected(Error::MultipleAssetsFound);
    }
    return first;
}

void logAssetNotFound(const AssetKind& kind, std::string_view name) {
    logError("Could not find asset \"{}\" with type \"{}\"", name, kind.word);
}

void logMultipleAssetMatches(const AssetKind& kind, std::string_view name) {
    logError("Multiple matches on asset \"{}\" with type \"{}\"", name, kind.word);
}

Texture2D getTextureByName(Registry& registry, std::string_view name) {
    const Result<AssetMatch> match = findAssetByName(registry.context<Project>(), textureAsset, name);
    if (!match) {
        // Both the line written by findAssetByName and this one come out before the exit.
        logError("Could not get texture entry with name \"{}\": {}", name, match.error());
        exitLookupFailed();
    }
    // An index entry can exist without a loaded texture, which is the second way this lookup
    // fails.
    const Texture2D* texture = registry.context<TextureRegistry>().find(match->id);
    if (texture == nullptr) {
        logError("Could not get texture with id {}", match->id);
        exitLookupFailed();
    }
    return *texture;
}

Sound getSoundByName(Registry& registry, std::string_view name) {
    const Result<AssetMatch> match = findAssetByName(registry.context<Project>(), soundAsset, name);
    if (!match) {
        logError("Could not get sound entry with name \"{}\": {}", name, match.error());
        exitLookupFailed();
    }
    const Sound* sound = registry.context<SoundRegistry>().find(match->id);
    if (sound == nullptr) {
        logError("Could not find sound with id {}", match->id);
        exitLookupFailed();
    }
    return *sound;
}

Texture2D getTextureById(Registry& registry, const Uuid& id) {
    const Texture2D* texture = registry.context<TextureRegistry>().find(id);
    if (texture == nullptr) {
        logError("Could not find texture with id {}", id);
        exitLookupFailed();
    }
    return *texture;
}

void playSound(Registry& registry, std::string_view name) {
    // Each call repeats the full index scan, since nothing is cached.
    PlaySound(getSoundByName(registry, name));
}

} // namespace zvz
