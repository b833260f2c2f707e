// The tag of ladder entities: static rectangle bodies the player climbs.
// The level build makes them; the player's movement looks for them.
#pragma once

#include <string_view>

namespace zvz {

struct LadderComponent {
    static constexpr std::string_view typeName = "ladder.LadderComponent";
};

} // namespace zvz
