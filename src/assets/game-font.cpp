#include "assets/game-font.hpp"

#include "assets/asset-lookup.hpp"
#include "assets/font-file.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <memory>
#include <string>

namespace zvz {
namespace {

struct CodepointsRelease {
    void operator()(int* codepoints) const { UnloadCodepoints(codepoints); }
};

} // namespace

void loadFont(Registry& registry) {
    int codepointCount = 0;
    const std::unique_ptr<int, CodepointsRelease> codepoints(
        LoadCodepoints(gameFontCharacters, &codepointCount));
    if (!codepoints || codepointCount == 0) {
        logError("Could not load codepoints: {}", Error::LoadCodepoints);
        exitWithoutTeardown(statusLoadFailed);
    }

    const Project& project = registry.context<Project>();
    const Result<AssetMatch> match = findAssetByName(project, fontAsset, gameFontName);
    if (!match) {
        logError("Could not get font entry: {}", match.error());
        exitWithoutTeardown(statusLoadFailed);
    }
    // The font map is keyed by the id inside the description; a description
    // whose id differs from its index key leaves nothing to load.
    const std::optional<std::string_view> path = project.fonts.get(match->id);
    if (!path) {
        logError("Could not get font entry: {}", Error::IdNotFound);
        exitWithoutTeardown(statusLoadFailed);
    }

    // Read here and handed over from memory: the file is checked first, and
    // raylib's own reading would swap in its default font where it fails.
    const Result<std::string> file = readWholeFile(fileSystemPath(*path), maxFontFileBytes);
    const auto* bytes = file ? reinterpret_cast<const unsigned char*>(file->data()) : nullptr;
    const bool readable = file && fontTablesFit({bytes, file->size()});
    Font font{};
    if (readable) {
        font = LoadFontFromMemory(".ttf", bytes, static_cast<int>(file->size()), gameFontSize,
                                  codepoints.get(), codepointCount);
    }
    if (!readable || !IsFontValid(font) || font.texture.id == GetFontDefault().texture.id) {
        logFontLoadFailed(*path);
        exitWithoutTeardown(statusLoadFailed);
    }
    SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    registry.setContext(GameFont{font});
}

void unloadFont(Registry& registry) {
    UnloadFont(registry.context<GameFont>().font);
    registry.removeContext<GameFont>();
}

void logFontLoadFailed(std::string_view path) {
    logError("Could not load font \"{}\": {}", escapedForLine(path, LineValue::path), Error::LoadFont);
}

} // namespace zvz
