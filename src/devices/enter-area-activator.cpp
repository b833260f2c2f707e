/*
 * Watches the player's body against a fixed rectangle and, on the first overlap, switches every
 * target on and then stays activated. init picks the watching state, or the activated one for a
 * restored trigger. watchState polls the player each step; on an overlap it transitions with fire
 * as the entry and activate as the update, so the fired colour shows for one step before
 * activatedState takes over. fire writes the activated state before it signals, and each state
 * draws the area on the debug overlay in its own colour.
 */
#include "devices/enter-area-activator.hpp"

#include "actor/debug-draw-queue.hpp"
#include "devices/device-outputs.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "state-machine/state-machine.hpp"

#include <optional>

namespace zvz {
namespace {

constexpr Color waitingColor{253, 249, 0, 255};
constexpr Color firedColor{0, 228, 48, 255};
constexpr Color activatedColor{230, 41, 55, 255};

// Touching edges do not count: the overlap must have extent on both axes.
bool overlaps(const Bounds& a, const Bounds& b) {
    // Strict comparisons: a player whose max.x equals the area's min.x touches the rectangle but
    // does not count as inside it.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The body bounds of the first entity of the PlayerComponent storage. The
// world step does not run without a player, but a bare world may; then
// nothing enters.
std::optional<Bounds> playerBounds(Registry& registry) {
    // Only the first dense entry of the PlayerComponent storage is tested; any further player
    // entity is ignored.
    const std::span<const Entity> players = registry.storageFor<PlayerComponent>().set().dense();
    // A player entity without a RigidBody has no bounds, so it is treated like no player at all.
    if (players.empty() || !registry.has<RigidBody>(players.front())) {
        return std::nullopt;
    }
    return registry.get<RigidBody>(players.front()).bounds();
}

void fire(const StateMachineContext& context) {
    EnterAreaActivator& trigger = context.get<EnterAreaActivator>();
    // The state is written before the signals go out, so a save taken from this step on keeps the
    // trigger as activated.
    trigger.state = EnterAreaActivatorState::activated;
    signalTargetsOn(context, trigger.activates);
}

void activatedState(const StateMachineContext& context) {
    EnterAreaActivator::drawDebugArea(context, activatedColor);
}

} // namespace

void EnterAreaActivator::init(const StateMachineContext& context) {
    // A restored activated trigger skips both watching and fire, so its targets get no second on
    // signal.
    if (context.get<EnterAreaActivator>().state == EnterAreaActivatorState::activated) {
        enterActivated(context);
    } else {
        // Watching needs no entry or exit, only the per-step update.
        StateMachine::transition(context, deviceMachine, {nullptr, watchState, nullptr});
    }
}

void EnterAreaActivator::drawDebugArea(const StateMachineContext& context, Color color) {
    const Bounds& area = context.get<EnterAreaActivator>().area;
    // The fill is drawn at half opacity through ColorAlpha with 0.5.
    debugDraw(*context.registry, DebugRectangle{.min = area.min,
                                                .max = area.max,
                                                .thickness = 1.0f,
                                                .filled = true,
                                                .color = ColorAlpha(color, 0.5f)});
}

void EnterAreaActivator::watchState(const StateMachineContext& context) {
    drawDebugArea(context, waitingColor);
    // Only a "player" entry triggers the test; other names are skipped. With an empty list, or one
    // without "player", the trigger never fires.
    for (const std::string& name : context.get<EnterAreaActivator>().activator) {
        if (name != "player") {
            continue;
        }
        const std::optional<Bounds> player = playerBounds(*context.registry);
        if (player && overlaps(*player, context.get<EnterAreaActivator>().area)) {
            // fire runs as the entry of this transition, and activate becomes the update, so
            // activate first runs in the following step.
            StateMachine::transition(context, deviceMachine, {fire, activate, nullptr});
        }
        // Returns after the first "player" entry, so a repeated "player" name costs no second
        // test.
        return;
    }
}

void EnterAreaActivator::activate(const StateMachineContext& context) {
    drawDebugArea(context, firedColor);
    // After its one step in the fired colour, the trigger moves on to activatedState for good.
    enterActivated(context);
}

void EnterAreaActivator::enterActivated(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {nullptr, activatedState, nullptr});
}

} // namespace zvz
