// What the player reads of an activated exit: the box it must stand near
// to choose the exit, where it leads, and the inventory slots that must hold
// something before the exit lets it through. The scene module makes these exits from
// the level's scene entities.
#pragma once

#include "assets/property-record.hpp"
#include "player/progress.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

// In the form of a body's bounds; always exact.
struct ExitArea {
    static constexpr std::string_view typeName = "exit-area.ExitArea";

    Vector2 min{};
    Vector2 max{};
    bool exact = true;
};

// Where the exit leads: the target scene's id and the id of the entrance
// entity to arrive at, from the exit's "entrance" reference.
struct ExitEntrance {
    static constexpr std::string_view typeName = "exit-entrance.ExitEntrance";

    EntityReference entrance;
};

struct LockedSlot {
    ItemCategory category = ItemCategory::resources;
    uint8_t slotIndex = 0; // 0 or 1 within the category

    friend bool operator==(const LockedSlot&, const LockedSlot&) = default;
};

// The exit refuses ("Locked!") while any listed slot holds nothing.
struct Lock {
    static constexpr std::string_view typeName = "lock.Lock";

    std::vector<LockedSlot> slots;
};

} // namespace zvz
