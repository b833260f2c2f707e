// The Animations context record: all 41 sprite sheets' animation sets, each
// with the animations of its fixed names picked out of the file. The start-up
// fills it once; from then on it is only read: spawning code copies a set
// into an entity, and a few readers take a named animation's frames directly
// (the player's focus and combo window, the item icons).
#pragma once

#include "assets/animation-set.hpp"
#include "assets/animation-sheets.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "platform/error.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace zvz {

struct NamedAnimations {
    const AnimationSheetInfo* sheet = nullptr;
    Uuid asset;     // the sheet's fixed id
    Uuid textureId; // the file's "textureId"
    AnimationSet set;
    // One per name of the sheet, in its order: the file's animation of that
    // name (the last one, when the name repeats), or `emptyAnimation()`, whose
    // frame durations sum to zero for the readers that add them up.
    std::vector<const Animation*> fields;

    // The field of `name`; a name outside the sheet's list is a broken contract (fatal).
    const Animation& field(std::string_view name) const;
};

// Loads the sheet's set by its fixed id and maps the file's animations onto
// the sheet's names. A file animation whose name is none of them logs
// "Could not map animation <name>, no corresponding enum field" and stays
// playable by name from the set. Errors of the set's loading are returned.
Result<NamedAnimations> loadNamedAnimations(const AnimationSheetInfo& sheet, Registry& registry);

struct Animations {
    static constexpr std::string_view typeName = "animations.Animations";

    std::array<NamedAnimations, animationSheetCount> sets;

    // Loads the 41 sets in sheet order; the first error ends it, the sets
    // after the failing one are not read.
    Result<void> init(Registry& registry);

    const NamedAnimations& of(AnimationSheet sheet) const { return sets[static_cast<size_t>(sheet)]; }
    // The set whose key is exactly `key` ("Animations\klet"), or null.
    const NamedAnimations* setByKey(std::string_view key) const;
};

// "Could not initialize animations: error.<Name>"
void logAnimationsInitFailed(Error error);
// "Could not map animation <name>, no corresponding enum field"
void logUnmappedAnimation(std::string_view name);
// "Could not find animations with key \"<key>\""
void logAnimationsKeyNotFound(std::string_view key);

} // namespace zvz
