#include "assets/sprite.hpp"
#include "entity-world/frame-time.hpp"
#include "entity-world/input-state.hpp"
#include "physics/ladder.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"

namespace zvz::Player {
namespace {

// A climb starts only with more than this much ladder left beyond the feet.
constexpr float ladderStartMargin = 4.0f;
// The walking push per second of frame time; drag settles it at a tenth.
constexpr float walkPush = 72000.0f;

std::optional<Entity> ladderToClimb(const StateMachineContext& context, bool up, bool down) {
    Registry& registry = *context.registry;
    const Bounds player = context.get<RigidBody>().bounds();
    for (const QueryHit& hit : registry.context<SpatialIndex>().lentQuery(player)) {
        if (hit.kind != QueryHit::Kind::body || !registry.valid(hit.entity) ||
            !registry.has<LadderComponent>(hit.entity)) {
            continue;
        }
        const Bounds ladder = registry.get<RigidBody>(hit.entity).bounds();
        if (up && ladder.min.y + ladderStartMargin >= player.max.y) {
            return std::nullopt;
        }
        if (down && player.max.y >= ladder.max.y - ladderStartMargin) {
            return std::nullopt;
        }
        return hit.entity;
    }
    return std::nullopt;
}

} // namespace

std::optional<MoveIntent> move(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const InputState& input = registry.context<InputState>();
    const bool up = Input::isDown(input, GameAction::up);
    const bool left = Input::isDown(input, GameAction::left);
    const bool down = Input::isDown(input, GameAction::down);
    const bool right = Input::isDown(input, GameAction::right);

    if (!isInState(context, climbState) && (up || down)) {
        if (const std::optional<Entity> ladder = ladderToClimb(context, up, down)) {
            return MoveIntent{MoveIntent::Kind::climb, *ladder};
        }
    }
    const bool facedRight = context.get<HorizontalDirection>().facingRight;
    if (left) {
        context.get<HorizontalDirection>().facingRight = false;
    } else if (right) {
        context.get<HorizontalDirection>().facingRight = true;
    }
    if (context.get<HorizontalDirection>().facingRight != facedRight) {
        // The prelude placed the layers before this turn. Left there, they
        // would face the old way until the next prelude, and a hit taken in
        // this step would keep them so through the whole hurt, which places
        // nothing.
        placeLayers(context);
    }
    if (down && context.get<PlayerComponent>().ground.onGround) {
        return MoveIntent{MoveIntent::Kind::duck, {}};
    }
    if (!left && !right) {
        return std::nullopt;
    }
    RigidBody& body = context.get<RigidBody>();
    if (!context.get<PlayerStateData>().movementLocked && !body.definition.isStatic) {
        // The push follows the real frame time, not the fixed step.
        const float push = walkPush * registry.context<FrameTime>().duration;
        *body.accelerationX += left ? -push : push;
    }
    return MoveIntent{MoveIntent::Kind::walk, {}};
}

} // namespace zvz::Player
