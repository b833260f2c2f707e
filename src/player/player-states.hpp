// The player's behaviour: the states of its "default" machine (movement,
// ladders, attacks, the lens focus, hurt and death), the "mist" machine of
// its mist form, the "charge" machine that measures a held attack, and the
// transitions between them. Every state function takes
// the player's context {registry, game clock, player entity}; a transition
// is named after its target and runs the old state's exit, the target's
// enter steps, then installs the target.
#pragma once

#include "actor/service-hooks.hpp"
#include "entity-world/entity.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string>

namespace zvz {

// What the held directions ask of the player this step.
struct MoveIntent {
    enum class Kind : uint8_t { walk, duck, climb };
    Kind kind = Kind::walk;
    Entity ladder; // for climb
};

enum class AttackKind : uint8_t { first = 0, combo = 1, charged = 3 };

namespace Player {

// How the prelude of a ground state ends.
enum class Prelude : uint8_t { goOn, dead, inDialogue };
enum class JumpOutcome : uint8_t { none, groundJump, doubleJump };
// How a part of a state's update ended: the state was left (done), or the
// update goes on to its next part.
enum class Step : uint8_t { done, goOn };

// "default": the first update labels the player and goes to idle.
void initialState(const StateMachineContext& context);
void idleState(const StateMachineContext& context);
void walkState(const StateMachineContext& context);
void duckState(const StateMachineContext& context);
void climbState(const StateMachineContext& context);
void attackState(const StateMachineContext& context);
void attackComboState(const StateMachineContext& context);
void attackChargeState(const StateMachineContext& context);
void focusState(const StateMachineContext& context);
void hurtState(const StateMachineContext& context);
void deadState(const StateMachineContext& context);

void enterIdle(const StateMachineContext& context);
void enterClimb(const StateMachineContext& context);
void exitClimb(const StateMachineContext& context);
void enterAttack(const StateMachineContext& context);
void enterAttackCombo(const StateMachineContext& context);
void enterAttackCharge(const StateMachineContext& context);
void enterFocus(const StateMachineContext& context);
void exitFocus(const StateMachineContext& context);
void enterHurt(const StateMachineContext& context);
void exitHurt(const StateMachineContext& context);
void enterDead(const StateMachineContext& context);

void toIdle(const StateMachineContext& context);
void toWalk(const StateMachineContext& context);
void toDuck(const StateMachineContext& context);
void toClimb(const StateMachineContext& context, Entity ladder);
void toAttack(const StateMachineContext& context);
void toAttackCombo(const StateMachineContext& context);
// Takes the ready charge (clears `ready`), then swings it.
void toAttackCharge(const StateMachineContext& context);
// Stands still and raises the lens; a beam leaves it once its first frames
// have shown.
void toFocus(const StateMachineContext& context);
// From any state, running its exit first.
void toHurt(const StateMachineContext& context);

// The prelude of every ground state: places the layers, clears a charge
// hold that was let go, goes to "dead" when the player is dead or dying.
Prelude checkDead(const StateMachineContext& context);
// The prelude as every ground state but idle takes it: true when the update
// ends there (dead, or in a dialogue after going to idle).
bool endsInPrelude(const StateMachineContext& context);
// A ground jump, a double jump (with the upgrade), or the jump cut and the
// double-jump fall flag.
JumpOutcome jump(const StateMachineContext& context);
void jumpCut(const StateMachineContext& context);
void updateDoubleJumpFall(const StateMachineContext& context);
// Facing and the walking push from the held directions; the intent they
// express, a ladder to climb included.
std::optional<MoveIntent> move(const StateMachineContext& context);

// A ready charge is swung; otherwise, unless a hold is being measured, a
// hold may begin and an attack press (consumed) goes to `next` when
// `allowed` (if given) says so. True when the state was left.
bool startSwing(const StateMachineContext& context, StateFunction next,
                bool (*allowed)(const StateMachineContext&));
void pollChargeHold(const StateMachineContext& context);
void pollChargeRelease(const StateMachineContext& context);
void clearChargeHold(const StateMachineContext& context);
// The combo window: from the start of the first swing's last frame on.
bool isInComboWindow(const StateMachineContext& context);
// An attack entity in front of the player, following its body for `duration`.
void spawnAttackHitbox(const StateMachineContext& context, AttackKind kind, double duration);

// What a ground state does besides moving, asked in this order: interact
// or focus, fireball, exit; then the potion is drunk and the mist press is
// taken. None when nothing was asked for.
struct ActionRequest {
    enum class Kind : uint8_t { interact, focus, exit, fireball };
    Kind kind = Kind::interact;
    Entity target; // for interact
};
std::optional<ActionRequest> pollActionRequest(const StateMachineContext& context);
// The interact press, consumed: with nothing to interact with, the lens
// upgrade makes it a focus; otherwise it is lost.
std::optional<ActionRequest> pollInteractOrFocus(const StateMachineContext& context);
// The fireball press, left for later readers: a fireball with the fire
// stone's upgrade and no usable item selected.
std::optional<ActionRequest> pollFireball(const StateMachineContext& context);
// Takes the mist press for the "mist" machine to read in this step.
void pollMist(const StateMachineContext& context);
// Acts on a request: true when the ground state's update ends there (it has
// left for another state, or went through an exit).
bool actOnRequest(const StateMachineContext& context, std::optional<ActionRequest> request);
// Whether the interact command is no longer held.
bool isFocusReleased(const StateMachineContext& context);
// Sends a fireball the way the player faces, then idles again.
void castFireball(const StateMachineContext& context);

// The player's hit callback: cancels a mist startup and goes to hurt.
void onHit(const StateMachineContext& context, uint32_t damage);
// Puts the player into hurt until at least `now` + `duration` (game clock);
// a longer forced hurt already running is kept. Nothing without a player.
void forceHurt(Registry& registry, double now, double duration);
// Puts the player into idle from whatever state it is in, an endless forced
// hurt included; `now` is the game clock, which the idle pose's animation
// runs on. Nothing without a player.
void forceIdle(Registry& registry, double now);

// The debug label: the "default" state, " - ", the "charge" state.
void stateName(const StateMachineContext& context, std::string& out);
// Whether the "default" machine's current update is `state`.
bool isInState(const StateMachineContext& context, StateFunction state);

// The shield's rectangle, against which blockable attacks and touches are
// tested; it sits lower while the player ducks.
GuardRect guardRect(Registry& registry, Entity player);
bool isDucking(Registry& registry);

} // namespace Player

namespace Charge {

void initialState(const StateMachineContext& context);
void chargingState(const StateMachineContext& context);
void fullState(const StateMachineContext& context);
void consumableState(const StateMachineContext& context);
void reset(const StateMachineContext& context);

} // namespace Charge

namespace Mist {

// "mist": ready (until pressed after the cooldown), startup (0.3 s, grey,
// intangible from its end), active (2 s, lighter grey and invincible), then
// the cooldown's work back to ready. A hit in the startup cancels it.
void readyState(const StateMachineContext& context);
void startupState(const StateMachineContext& context);
void activeState(const StateMachineContext& context);
// Starts the 2-second cooldown and takes the mist form's tint, intangibility
// and any invincibility away.
void cooldown(const StateMachineContext& context);

} // namespace Mist

} // namespace zvz
