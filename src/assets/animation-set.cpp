/*
 * Reads animation-set JSON into AnimationFile values with one readJsonValue overload per nested
 * type, each listing its keys for readJsonObject, and loads a set by resolving its asset id to a
 * path through the Project's asset index. The parsed file is moved into a shared, read-only
 * AnimationFile that AnimationSet::find searches by name.
 */
#include "assets/animation-set.hpp"

#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/project.hpp"

#include <algorithm>

namespace zvz {

Result<void> readJsonValue(JsonReader& reader, AnimationFrame& frame) {
    return readJsonObject(reader, {jsonField("gridPos", frame.gridPos), jsonField("origin", frame.origin),
                                   jsonField("durationScale", frame.durationScale)});
}

Result<void> readJsonValue(JsonReader& reader, Animation& animation) {
    return readJsonObject(reader,
                          {jsonField("name", animation.name), jsonField("frames", animation.frames),
                           jsonField("offset", animation.offset), jsonField("spacing", animation.spacing),
                           jsonField("gridSize", animation.gridSize),
                           jsonField("frameDuration", animation.frameDuration)});
}

Result<void> readJsonValue(JsonReader& reader, AnimationFile& file) {
    return readJsonObject(reader,
                          {jsonField("id", file.id), jsonField("textureId", file.textureId),
                           jsonField("version", file.version), jsonField("animations", file.animations)});
}

// One function-local instance, built on first use, that every default AnimationComponent points
// at.
const Animation& emptyAnimation() {
    static const Animation empty;
    return empty;
}

const Animation* AnimationSet::find(std::string_view name) const {
    if (!file) {
        return nullptr;
    }
    // The projection on Animation::name compares each name with `name`; the first match in file
    // order wins, so later entries of a repeated name are never found.
    const auto found = std::ranges::find(file->animations, name, &Animation::name);
    return found == file->animations.end() ? nullptr : &*found;
}

Result<AnimationFile> parseAnimationFile(std::string_view path) {
    return readJsonFile(path, readJsonRecord<AnimationFile>);
}

Result<void> loadAnimationSet(AnimationSet& set, Registry& registry) {
    // The Project context must already be in the registry; its index maps the set's asset id to a
    // file path.
    const std::optional<std::string_view> path = registry.context<Project>().assetIndex.get(set.asset);
    if (!path) {
        return std::unexpected(Error::IdNotFound);
    }
    Result<AnimationFile> file = parseAnimationFile(*path);
    if (!file) {
        return std::unexpected(file.error());
    }
    // The parsed file is moved, not copied, into the shared pointer; on either failure above
    // set.file is left as it was.
    set.file = std::make_shared<const AnimationFile>(std::move(*file));
    return {};
}

} // namespace zvz
