#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "entity-world/input-state.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

#include <algorithm>

namespace zvz::Player {
namespace {

// The beam leaves the lens once this many frames of "Lens Activate" have shown.
constexpr size_t framesBeforeBeam = 10;

// The first frames of the sheet's "Lens Activate" at speed 1.
double beamDelay(Registry& registry) {
    const Animation& activate = registry.context<Animations>().of(AnimationSheet::pyssling).field("Lens Activate");
    float delay = 0.0f;
    for (size_t frame = 0; frame < std::min(activate.frames.size(), framesBeforeBeam); ++frame) {
        delay += frameLength(activate, frame, 1.0f);
    }
    return static_cast<double>(delay);
}

} // namespace

void toFocus(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterFocus, focusState, exitFocus});
}

void enterFocus(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    context.get<PlayerStateData>().movementLocked = true;
    playAnimation(registry, context.entity, "Focus", true, false, context.time);
    const Entity lens = context.get<PlayerLayers>().lens;
    showLayer(registry, lens);
    hideLayers(context);
    registry.put(lens, context.get<AnimationSet>());
    playAnimation(registry, lens, "Lens Activate", true, false, context.time);
    StateMachine::setTimer(context, context.time + animationLength(registry, lens));
    context.get<PlayerStateData>().lensBeam = LensBeamSchedule{.due = context.time + beamDelay(registry), .spawned = false};
}

void focusState(const StateMachineContext& context) {
    if (endsInPrelude(context)) {
        return;
    }
    // The player may hop and turn while focusing; the lock keeps it from walking.
    if (jump(context) == JumpOutcome::none) {
        move(context);
    }
    std::optional<LensBeamSchedule>& beam = context.get<PlayerStateData>().lensBeam;
    // Asked for before the timer is looked at: a short "Lens Activate" still
    // sends its beam in the step it ends.
    if (beam && context.time >= beam->due && !beam->spawned) {
        beam->spawned = true;
        context.registry->createWithComponent(SpawnComponent::lensBeam());
    }
    if (StateMachine::timerDone(context) || isFocusReleased(context)) {
        toIdle(context);
    }
}

void exitFocus(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    context.get<PlayerStateData>().movementLocked = false;
    const Entity lens = context.get<PlayerLayers>().lens;
    if (!registry.has<Invisible>(lens)) {
        registry.add(lens, Invisible{});
    }
}

bool isFocusReleased(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    return !Input::isDown(input, input.bindings.interact);
}

} // namespace zvz::Player
