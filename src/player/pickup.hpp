// What a collectable entity gives the player who touches it: an amount of
// gems, blueberries or raspberries, or a callback of its own (the upgrade
// pickups). The pickups themselves are made by the devices module; the
// player's pickup step collects them.
#pragma once

#include "entity-world/entity.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

class Registry;

struct Pickup {
    static constexpr std::string_view typeName = "pickup.Pickup";

    enum class Kind : uint8_t { smallGem = 0, blueberry = 1, raspberry = 2, callback = 3 };
    using Collect = void (*)(Registry& registry, Entity pickup, Entity player, double now);

    Kind kind = Kind::smallGem;
    uint16_t amount = 0;         // 10 bits; the three item kinds
    Collect onCollect = nullptr; // the callback kind
};

// Once per world step: every pickup the player's body overlaps that is live,
// not dying and carries no `Intangible` starts dying at once and gives what
// it holds, amounts capped at the slot's maximum; `now` is the game clock,
// handed to the collect callbacks. Nothing without a player.
void collectPickups(Registry& registry, double now);

} // namespace zvz
