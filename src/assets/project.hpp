// The project as the start-up reads it: the entry scene from "project.json",
// the asset index from "cache/index.json", and the files named by the
// texture, sound, music and font descriptions the index lists. Every later
// loader finds its files through it.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tsl/ordered_map.h>

namespace zvz {

// Asset id to path text, in the order the ids were first put.
class AssetMap {
  public:
    using Entries = tsl::ordered_map<Uuid, std::string>;
    using value_type = Entries::value_type;
    using const_iterator = Entries::const_iterator;

    // The path slot of `id`: an id already there keeps its slot and its
    // place, a new one is appended at the end.
    std::string& getOrPut(const Uuid& id) { return entries_[id]; }
    // The path of `id`, or nothing when the map does not hold it.
    std::optional<std::string_view> get(const Uuid& id) const;
    bool contains(const Uuid& id) const { return entries_.contains(id); }
    size_t size() const { return entries_.size(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

  private:
    Entries entries_;
};

// Every entry of "index.json": asset id to the resolved path of its file.
using AssetIndex = AssetMap;

// A context record: the start-up registers it empty, then `loadProject` fills it.
struct Project {
    static constexpr std::string_view typeName = "project.Project";

    std::optional<Uuid> entryScene; // the asset id of the first scene
    AssetIndex assetIndex;
    // Each description's own "id" to the resolved path of the file it describes.
    AssetMap textures;
    AssetMap sounds;
    AssetMap music; // read like the others; nothing plays music
    AssetMap fonts;
};

// Fills `project` from "project.json" in the project directory, "index.json"
// in the cache directory and the description files, in that order; the first
// failure ends it, after its line is logged, and what was stored before stays.
// Every relative path is relative to the project directory.
Result<void> loadProjectAndIndex(Project& project, std::string_view projectDirectory,
                                 std::string_view cacheDirectory);

// Fills the registry's Project record.
Result<void> loadProject(Registry& registry, std::string_view projectDirectory,
                         std::string_view cacheDirectory);

// The path of the project's entry scene when the asset index holds it.
std::optional<std::string> projectEntryScenePath(const Project& project);

} // namespace zvz
