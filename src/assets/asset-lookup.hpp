// Finding an asset by its own file name ("health.png", "Land.wav",
// "Fatality.ttf") or a loaded texture or sound by asset id. A name is found
// through the asset index: the one entry whose description file is called
// "<name>.<kind>.json", in whatever folder. Nothing is cached; every by-name
// lookup walks the whole index and allocates nothing.
//
// The texture and sound lookups cannot fail for their callers: a failure
// writes its lines and ends the program with status 1 at once, without the
// game's teardown.
#pragma once

#include "assets/project.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct AssetKind {
    std::string_view word;   // as the error lines name it
    std::string_view suffix; // of the description file
};

inline constexpr AssetKind textureAsset{"texture", ".texture.json"};
inline constexpr AssetKind soundAsset{"sound", ".sound.json"};
inline constexpr AssetKind fontAsset{"font", ".font.json"};
inline constexpr AssetKind animationsAsset{"animations", ".animations.json"};

// Name and suffix are joined in a key of this many bytes; all names are fixed
// texts of the program, so a longer one is a broken contract (fatal).
inline constexpr size_t assetKeyCapacity = 256;

struct AssetMatch {
    Uuid id;               // the asset index key
    std::string_view path; // the description file's resolved path, owned by the Project
};

// The one index entry whose path's last component equals "<name><suffix>"
// byte for byte. No match logs "Could not find asset ..." and gives
// NoAssetsFound; two or more log "Multiple matches on asset ..." and give
// MultipleAssetsFound. It never ends the program itself.
Result<AssetMatch> findAssetByName(const Project& project, const AssetKind& kind, std::string_view name);

// The file name an index path ends in: what follows the last "/" or "\",
// trailing separators left out; empty for a bare root or drive.
std::string_view lastPathComponent(std::string_view path);

// The loaded texture whose description file is "<name>.texture.json".
Texture2D getTextureByName(Registry& registry, std::string_view name);
// The loaded sound whose description file is "<name>.sound.json".
Sound getSoundByName(Registry& registry, std::string_view name);
// The texture loaded under `id`.
Texture2D getTextureById(Registry& registry, const Uuid& id);
// Starts the sound of that name.
void playSound(Registry& registry, std::string_view name);

void logAssetNotFound(const AssetKind& kind, std::string_view name);
void logMultipleAssetMatches(const AssetKind& kind, std::string_view name);

} // namespace zvz
