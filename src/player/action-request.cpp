#include "entity-world/input-state.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"

namespace zvz::Player {

std::optional<ActionRequest> pollActionRequest(const StateMachineContext& context) {
    if (std::optional<ActionRequest> request = pollInteractOrFocus(context)) {
        return request;
    }
    if (std::optional<ActionRequest> request = pollFireball(context)) {
        return request;
    }
    pollMist(context);
    return std::nullopt;
}

std::optional<ActionRequest> pollInteractOrFocus(const StateMachineContext& context) {
    InputState& input = context.registry->context<InputState>();
    if (!Input::takePressed(input, input.bindings.interact)) {
        return std::nullopt;
    }
    const PlayerComponent& player = context.get<PlayerComponent>();
    if (player.interactionTarget) {
        return ActionRequest{.kind = ActionRequest::Kind::interact, .target = *player.interactionTarget};
    }
    if (player.upgrades.hasFocusLens) {
        return ActionRequest{.kind = ActionRequest::Kind::focus, .target = {}};
    }
    return std::nullopt;
}

std::optional<ActionRequest> pollFireball(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    const PlayerComponent& player = context.get<PlayerComponent>();
    // Not consumed: the use-item command shares the button and may read it later.
    if (player.upgrades.hasFireBall && !player.inventory.selectedUsableItem &&
        Input::isPressed(input, input.bindings.fireball)) {
        return ActionRequest{.kind = ActionRequest::Kind::fireball, .target = {}};
    }
    return std::nullopt;
}

bool actOnRequest(const StateMachineContext& context, std::optional<ActionRequest> request) {
    if (!request) {
        return false;
    }
    switch (request->kind) {
    case ActionRequest::Kind::interact:
        // Pressing what is near leaves the player free to walk on.
        return false;
    case ActionRequest::Kind::focus:
        toFocus(context);
        return true;
    case ActionRequest::Kind::fireball:
        castFireball(context);
        return true;
    }
    return false;
}

} // namespace zvz::Player
