// The marker of ladder entities: static rectangle bodies the player climbs.
// The level build makes them; the player's movement looks for them. It lives
// below both so that they share the one type.
#pragma once

#include <cstdint>
#include <string_view>

namespace zvz {

struct LadderComponent {
    static constexpr std::string_view typeName = "ladder.LadderComponent";

    uint8_t value = 1;
};

} // namespace zvz
