// Animation-set files (".animations.json"): one per sprite sheet, naming the
// sheet's texture and describing each of its animations as a grid of cells
// with per-frame timing and pivots. A set is found only through its asset id
// in the index, whatever its file is called.
//
// A loaded set is a plain value whose animations are shared, not copied: the
// Animations record and every entity's AnimationSet component point at the
// same read-only file, which lives until the last of them goes.
#pragma once

#include "assets/json-reader.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <cstdint>
#include <memory>
#include <raylib.h>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {

struct AnimationFrame {
    Vector2 gridPos{}; // column and row of the frame's cell in the animation's grid
    Vector2 origin{};  // the frame's pivot in pixels, the drawing origin
    float durationScale = 0;
};

struct Animation {
    std::string name;
    std::vector<AnimationFrame> frames; // in play order; may be empty
    Vector2 offset{};                   // where the animation's grid begins in the sheet
    Vector2 spacing{};                  // on each side of a cell: cells lie gridSize + 2 x spacing apart
    Vector2 gridSize{};                 // one cell
    float frameDuration = 0;            // seconds, before each frame's scale
};

// No name, no frames, all zero.
const Animation& emptyAnimation();

struct AnimationFile {
    Uuid id;
    Uuid textureId; // the sheet's texture asset
    uint64_t version = 0;
    std::vector<Animation> animations; // in file order; names may repeat
};

// Every key of a frame ("gridPos", "origin", "durationScale") and of an
// animation ("name", "frames", "offset", "spacing", "gridSize",
// "frameDuration") is required; other keys are skipped.
Result<void> readJsonValue(JsonReader& reader, AnimationFrame& frame);
Result<void> readJsonValue(JsonReader& reader, Animation& animation);
// "id", "textureId", "version" and "animations", all required.
Result<void> readJsonValue(JsonReader& reader, AnimationFile& file);

// One loaded set; also the component every animated entity holds a copy of.
struct AnimationSet {
    static constexpr std::string_view typeName = "animation-set.AnimationSet";

    Uuid asset; // the id it was loaded from
    std::shared_ptr<const AnimationFile> file;

    // The first animation of that name in file order, or null.
    const Animation* find(std::string_view name) const;
};

// Opens `path` (its slash form) and reads it; a file that cannot be opened
// logs "Could not load json file", a reading error gets the JSON report.
Result<AnimationFile> parseAnimationFile(std::string_view path);

// Loads the file of `set.asset`, found through the registry's Project:
// IdNotFound, logging nothing, when the index lacks the id.
Result<void> loadAnimationSet(AnimationSet& set, Registry& registry);

} // namespace zvz
