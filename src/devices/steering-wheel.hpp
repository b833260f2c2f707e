// The steering wheel: pressing it puts the player into its "control" state,
// in which left and right push the entity the wheel controls, and makes that
// entity's body (and everything that follows it by Offset) free and
// colliding for as long as the control lasts. Pressing again, or a forced
// release from outside, gives control back: the body gets its own flags
// back and the player goes idle. Not saved.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

struct SteeringWheel {
    static constexpr std::string_view typeName = "devices.steering-wheel.SteeringWheel";

    Uuid controls; // the entity id of the entity it steers
    // The off that the wheel's own take wrote when a press handed it the
    // control: an edge in the step after, and no request to let go.
    std::optional<uint64_t> ownOffStamp;

    // Gives the context's device the wheel and "init" as its first update.
    static void start(const StateMachineContext& context, const Uuid& controls);

    static void init(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    // Lets go on a press or on, and on an off sent from outside (the player's
    // forced release).
    static void activeState(const StateMachineContext& context);
    static void enterIdle(const StateMachineContext& context);
    // The exit of the active state: the body back as it was, the player idle.
    static void release(const StateMachineContext& context);

    // The first entity, in the EntityId storage's order, whose id is `controls`.
    static std::optional<Entity> findControlled(const StateMachineContext& context);
    // Makes the body of `entity` and of its Offset children, recursively,
    // dynamic and colliding with density 1.
    static void freezeControlled(Registry& registry, Entity entity);
    // Gives the body of `entity` and of its Offset children, recursively,
    // these two flags back; a static body stops where it is.
    static void unfreezeControlled(Registry& registry, Entity entity, bool collides, bool isStatic);
    // The player's side of taking the wheel: "Climb", the layers hidden, the
    // control state.
    static void playerEnterControl(const StateMachineContext& player);
};

} // namespace zvz
