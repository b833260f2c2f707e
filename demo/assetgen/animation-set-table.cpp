/*
 * Builds, on first use, a table of animation sets from the game's own animation sheets, and looks
 * a set up by its name, stopping the generator with fail when no set has that name.
 */
#include "assetgen/animation-set-table.hpp"

#include "assetgen/project-output.hpp"
#include "assets/animation-sheets.hpp"

#include <algorithm>

namespace zvz::demo {

std::span<const FixedAnimationSet> fixedAnimationSets() {
    // Filled once, on the first call; every later call returns a span over this same vector.
    static const std::vector<FixedAnimationSet> sets = [] {
        std::vector<FixedAnimationSet> fromTheGame;
        for (const AnimationSheetInfo& sheet : animationSheets()) {
            fromTheGame.push_back({sheet.name(), sheet.id, {sheet.names.begin(), sheet.names.end()}});
        }
        return fromTheGame;
    }();
    return sets;
}

const FixedAnimationSet& fixedAnimationSet(std::string_view name) {
    const auto sets = fixedAnimationSets();
    const auto found = std::ranges::find(sets, name, &FixedAnimationSet::name);
    if (found == sets.end()) {
        fail("no animation set is named \"{}\"", name);
    }
    return *found;
}

} // namespace zvz::demo
