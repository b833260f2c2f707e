// The made-up sheets (0.1-second frames) of the monster kinds beyond the
// klet and the mossing, for the monster world of the tests: every name of
// each sheet, one frame unless listed here; and the scripted draws of
// their random choices.
#pragma once

#include "assets/animations.hpp"
#include "player/player-world.hpp"

#include <cstdint>

namespace zvz::test {

// The draw that the random source turns into the unit float `value`.
inline uint64_t unitDraw(double value) {
    return static_cast<uint64_t>(value * 16777216.0) << 40;
}

inline void addMonsterSheets(Registry& registry) {
    Animations& animations = registry.context<Animations>();
    const auto put = [&](AnimationSheet sheet, const std::map<std::string_view, int>& frames) {
        animations.sets[static_cast<size_t>(sheet)] = sheetAnimations(sheet, frames);
    };
    put(AnimationSheet::ondBlomma, {{"Spawn", 3}, {"Attack", 5}, {"Death", 5}, {"Idle", 2}});
    put(AnimationSheet::irrbloss, {{"Spawn", 3}, {"Death", 5}});
    put(AnimationSheet::svamping, {{"Spawn", 3}, {"Walk", 4}, {"Idle", 2}, {"Death", 5}});
    put(AnimationSheet::barling, {{"Spawn", 4}, {"1 Attack", 6}, {"2 Attack", 6}, {"3 Attack", 6}, {"4 Attack", 6},
                                  {"1 Root", 5}, {"2 Root", 5}, {"3 Root", 5}, {"4 Root", 5}, {"1 Uproot", 4},
                                  {"2 Uproot", 4}, {"3 Uproot", 4}, {"4 Uproot", 4}, {"Death", 5}});
    put(AnimationSheet::stening, {{"Spawn", 3}, {"Walk", 4}, {"Death 2", 5}});
}

} // namespace zvz::test
