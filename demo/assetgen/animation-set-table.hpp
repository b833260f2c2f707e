// The 41 animation sets the game loads by their fixed ids, with the fixed
// animation names of each sheet in the game's field order, as the game's own
// assets module lists them. Every sheet the generator draws is checked
// against this table before it is written.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace zvz::demo {

struct FixedAnimationSet {
    std::string_view name; // the sheet's name; its key in the game is "Animations\" + name
    std::string_view id;
    std::vector<std::string_view> animationNames;
};

std::span<const FixedAnimationSet> fixedAnimationSets();

const FixedAnimationSet& fixedAnimationSet(std::string_view name);

} // namespace zvz::demo
