// A save record whose progress is unlike a fresh player's on every count the
// player takes from a save: maximum health, inventory, upgrades and
// progression.
#pragma once

#include "save/save-data.hpp"

namespace zvz::test {

inline SaveData savedProgress() {
    SaveData save;
    save.maxHealth = 6;
    save.inventory.resources[0].amount = 40;
    save.inventory.ingredients[1].amount = 2;
    save.upgrades.hasDoubleJump = true;
    save.progression.defeatedForestBoss = true;
    return save;
}

} // namespace zvz::test
