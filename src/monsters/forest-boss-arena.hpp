// What the forest boss knows of its arena: the level entities it addresses by
// their fixed ids, the two boxes left of its body that it tests the player
// against, and the small look-ups its body, orbs and controllers share.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "monsters/forest-boss.hpp"
#include "physics/bounds.hpp"
#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz::arena {

// The 8-4-4-4-12 text form of a fixed id, read at compile time.
consteval Uuid fixedId(std::string_view text) {
    Uuid id;
    size_t byte = 0;
    int high = -1;
    for (const char c : text) {
        if (c == '-') {
            continue;
        }
        const int value = c <= '9' ? c - '0' : c - 'a' + 10;
        if (high < 0) {
            high = value;
        } else {
            id.bytes[byte++] = static_cast<uint8_t>(high * 16 + value);
            high = -1;
        }
    }
    return id;
}

// The enter-area activator: the fight starts once it has fired.
inline constexpr Uuid activator = fixedId("5578ff10-f372-4578-b54b-f6aacbab8a79");
// Off while the boss regenerates, on again afterwards.
inline constexpr Uuid regenerationOff = fixedId("383dd34c-1007-4d09-a2f3-0223671df6d3");
// On while the boss regenerates.
inline constexpr Uuid regenerationOn = fixedId("c0c4d2c1-7681-40fb-8506-b35390576522");
// On when regeneration ends, off once the boss is back in the fight.
inline constexpr Uuid regenerationEndA = fixedId("dcf32c2b-fa0c-421d-9db4-5df51d7cc444");
inline constexpr Uuid regenerationEndB = fixedId("1609ed66-85ea-44c0-8a0c-eb8f717acac2");
// A body thrown left when regeneration ends.
inline constexpr Uuid thrownBody = fixedId("e203eee6-3fbf-4163-9c3b-54fad6e101b8");
// The device the mover controller bobs; pressed as the boss returns to the
// fight and killed at its death.
inline constexpr Uuid movedDevice = fixedId("f2f1fb31-6e1f-41e7-b820-097d90c49294");
// The two ways out, pressed at the boss's death.
inline constexpr Uuid exitA = fixedId("87d4087b-3f35-4f6f-911c-166f0b945812");
inline constexpr Uuid exitB = fixedId("741f95d3-15f6-430b-a14a-968e10d05947");

// Presses the device of the entity that carries `id`, when there is one and
// it has a device.
void press(const StateMachineContext& context, const Uuid& id);

// Gives the entity a DeathComponent due at once, unless it is dying already.
void killAtOnce(Registry& registry, Entity entity);

// The centre of the entity's body bounds.
Vector2 bodyCentre(Registry& registry, Entity entity);

// The player's body bounds overlap, strictly, the box of `size` whose centre
// lies `offset` from the boss body's centre.
bool playerInBox(const StateMachineContext& boss, Vector2 offset, Vector2 size);

// The boss record of the first boss body; only while there is one.
ForestBoss& record(Registry& registry);

// Whether the entity's "default" machine exists and is switched on.
bool machineEnabled(const StateMachineContext& context);

} // namespace zvz::arena
