// The player's control and progression record, the one `PlayerComponent` of
// a loaded scene: pause-menu and dialogue state, interaction and exit
// targets, a requested scene change, the progress (inventory, upgrades,
// progression), the ground flags the physics step writes and the jump flags
// of the movement machine. The whole record is carried across a scene change.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/uuid.hpp"
#include "physics/ground-flags.hpp"
#include "player/dialogue-state.hpp"
#include "player/pause-menu-selections.hpp"
#include "player/progress.hpp"
#include "player/to-scene.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

// The pause-menu tab a fresh player opens on: the quest log.
inline constexpr uint8_t initialMenuTab = 4;

struct PlayerComponent {
    static constexpr std::string_view typeName = "player.PlayerComponent";

    bool menuOpen = false;
    uint8_t menuTab = initialMenuTab; // 0 ingredients .. 5 system menu
    PauseMenuSelections menuSelections;
    std::optional<ToScene> pendingTransition;
    DialogueState dialogue;
    std::optional<Entity> interactionTarget;
    std::optional<Entity> exitTarget;
    Inventory inventory;
    Upgrades upgrades;
    Progression progression;
    GroundFlags ground;                  // written by the physics step
    bool jumpCutDone = false;            // the rise of the current jump was cut
    bool jumpArmed = true;               // a ground jump is allowed; re-armed by releasing jump
    bool doubleJumpStartPending = false; // the next idle entry plays "Double-Jump Start"
    bool doubleJumpFalling = false;      // the next idle entry plays "Double-Jump End"
};

// The lens beam of the current focus: when it fires and whether it has.
struct LensBeamSchedule {
    double due = 0.0;
    bool spawned = false;
};

// A steering wheel's hold on the player and what it took over.
struct SteeringLink {
    Entity wheel;
    Entity controlled;
    bool savedIsStatic = false;
    bool savedCollides = false;
    Uuid controlledId{}; // kept to name the steered entity once it is gone
};

// The data of the "default" machine.
struct PlayerStateData {
    static constexpr std::string_view typeName = "player.PlayerStateData";

    std::optional<LensBeamSchedule> lensBeam;
    std::optional<double> forcedHurtEnd; // game-clock end of a forced hurt
    std::optional<Entity> ladder;        // the ladder being climbed; the camera follows it
    std::optional<SteeringLink> steering;
    bool movementLocked = false; // walking pushes nothing (while focusing)
};

// The data of the "charge" machine.
struct ChargeState {
    static constexpr std::string_view typeName = "player.ChargeState";

    double chargeEnd = 0.0; // when a charge being held is full
    bool hold = false;      // attack is held for a charge
    bool ready = false;     // a full charge was let go and waits to be swung
    bool released = false;  // the hold ended in a way that loses the charge
};

// The data of the "mist" machine.
struct MistState {
    static constexpr std::string_view typeName = "player.MistState";

    double mistEnd = 0.0;
    double startupEnd = 0.0;
    double cooldownEnd = 0.0;
    bool buttonPressed = false; // the mist command was pressed in this step
    bool cancelled = false;     // a hit cancelled the startup
};

// The player's four layer entities, drawn over it and placed on it every
// step: arm, shield and weapon share its pose; the lens shows while focusing.
struct PlayerLayers {
    static constexpr std::string_view typeName = "player.PlayerLayers";

    Entity arm;
    Entity shield;
    Entity weapon;
    Entity lens;
};

// Registers what the modules below reach the player through: its ground
// flags for the physics step, its guard and forced hurt for the attacks and
// touches of the world step. Once, at start-up.
void registerPlayerHooks(Registry& registry);

} // namespace zvz
