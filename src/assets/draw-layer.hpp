// Where an entity's sprite lies in the layered sprite pass: its layer, then
// the order it was given when made. Whoever makes a drawable entity (level
// layers, the player, monsters, devices, pickups) gives it one, taking the
// order from the one counter of the run, so later sprites of a layer draw in
// front of earlier ones.
#pragma once

#include <cstdint>
#include <string_view>

namespace zvz {

class Registry;

struct DrawLayerComponent {
    static constexpr std::string_view typeName = "components.DrawLayerComponent";

    uint32_t layer = 0; // lower layers are drawn first, behind
    uint32_t order = 0; // among equal layers lower orders are drawn first
};

// The run's one order counter: a context record, registered by the first
// `nextDrawOrder` so that every creator can take an order without a start-up
// step of its own. Never reset, not even across scenes.
struct DrawOrderCounter {
    static constexpr std::string_view typeName = "draw-layer.DrawOrderCounter";

    uint32_t last = 0;
};

// Advances the counter (wrapping) and returns the new value: the first order
// of a run is 1.
uint32_t nextDrawOrder(Registry& registry);

} // namespace zvz
