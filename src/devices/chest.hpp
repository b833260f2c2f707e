// Chests, opened by the player's interaction. A "gems" chest opens once and
// throws out 30 small gems over two seconds through a spawner; it stays open
// and its state is saved. A "boulder" chest stands in the forest boss's
// arena: every opening drops a grey boulder above the boss, which hurts the
// boss when it lands on it, and the chest closes again for the next use.
#pragma once

#include "actor/device-signal.hpp"
#include "devices/device-states.hpp"
#include "entity-world/entity.hpp"
#include "physics/contact.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string>
#include <string_view>

namespace zvz {

class Registry;

struct Chest {
    static constexpr std::string_view typeName = "devices.chest.Chest";

    std::string lootType; // "gems" or "boulder"
    ChestState state = ChestState::closed;

    // A save keeps an open chest.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(ChestState kept) const { return kept == ChestState::open; }

    // The loot types an opening knows: "gems" and "boulder".
    static bool isKnownLootType(std::string_view lootType);

    // Gives the context's device a closed chest and "init" as its first update.
    static void start(const StateMachineContext& context, std::string lootType);

    static void init(const StateMachineContext& context);
    static void closedState(const StateMachineContext& context);
    // The step after the loot: a boulder chest closes again, a gems chest stays open.
    static void afterLoot(const StateMachineContext& context);
    // A chest that a signal on its way when the game was saved reached: it
    // opens as the scene is entered, loot and all, where that signal would
    // have opened it in play: it stands shut, waiting, and the signal is an
    // on or a press. A chest open already, or reached by an off, stays as
    // it stands.
    static void openOnEntry(const StateMachineContext& context, SignalKind kind);
    static void enterClosed(const StateMachineContext& context);
    static void enterOpen(const StateMachineContext& context);

    // Asks for a spawner at `position` that throws 30 small gems over 2 s from `now` on.
    static void spawnGemLoot(Registry& registry, Vector2 position, double now);
    // Deferred; the context's entity is the forest boss.
    static void spawnBoulder(const StateMachineContext& context);
    // The boulder's collision callback; `data` holds the boss body's entity.
    static void boulderHit(Registry& registry, Entity boulder, std::optional<Entity> other,
                           const Contact& contact, uint64_t data, double clock);
};

// Where a boulder starts relative to the centre of the boss body's box.
inline constexpr Vector2 boulderDropOffset{-112, -320};

} // namespace zvz
