// The textures and sounds of the project, each loaded once at start-up
// through raylib into a context record keyed by asset id (the "id" inside its
// description file), in the order of the Project's maps. A file that cannot
// be loaded ends the program at start-up, so a running game never meets a
// missing one. The registries own the loaded values until the process ends:
// closing the window and the audio device releases them, so nothing unloads
// them one by one.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <raylib.h>
#include <string_view>
#include <tsl/ordered_map.h>

namespace zvz {

template <class Value> class LoadedAssets {
  public:
    using Entries = tsl::ordered_map<Uuid, Value>;

    // The value loaded under `id`, or null.
    const Value* find(const Uuid& id) const {
        const auto found = entries_.find(id);
        return found == entries_.end() ? nullptr : &found->second;
    }
    // A value already under `id` is replaced in its place.
    void put(const Uuid& id, Value value) { entries_.insert_or_assign(id, value); }
    size_t size() const { return entries_.size(); }
    typename Entries::const_iterator begin() const { return entries_.begin(); }
    typename Entries::const_iterator end() const { return entries_.end(); }

  private:
    Entries entries_;
};

struct TextureRegistry : LoadedAssets<Texture2D> {
    static constexpr std::string_view typeName = "texture-registry.TextureRegistry";
};

struct SoundRegistry : LoadedAssets<Sound> {
    static constexpr std::string_view typeName = "sound-registry.SoundRegistry";
};

// Set once, after the sounds are loaded.
inline constexpr float masterVolume = 0.2f;

// Registers an empty TextureRegistry, then loads every texture of the
// Project's texture map. No texture filter, no mipmaps.
void loadTextures(Registry& registry);

// Registers an empty SoundRegistry, loads every sound of the Project's sound
// map, then sets the master volume, also when there was no sound.
void loadSounds(Registry& registry);

// "Could not load <what> \"<path>\": error.<Name>", `what` "texture with
// raylib" or "sound file".
void logMediaLoadFailed(std::string_view what, std::string_view path, Error error);

} // namespace zvz
