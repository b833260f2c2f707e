/*
 * Copies the player's records and the pose of the player and its four layer entities out of the
 * registry before a scene change, then writes them back onto the newly spawned entities
 * afterwards, refreshing each sprite's shown frame.
 */
#include "game/carried-player-state.hpp"

#include "game/game.hpp"

namespace zvz {

namespace {

// Same order as CarriedPlayerState::layers, so index i pairs each entity with its saved pose.
std::array<Entity, 4> layerEntities(const Game& game) {
    return {game.playerArm, game.playerShield, game.playerWeapon, game.playerLens};
}

} // namespace

CarriedPlayerState carryPlayer(Game& game) {
    Registry& registry = game.registry;
    // The fields hold values, so the carried state stays usable after the old scene's entities are
    // gone.
    CarriedPlayerState carried{
        .player = registry.getCopy<PlayerComponent>(game.player),
        .health = registry.getCopy<HealthComponent>(game.player),
        .playerAnimation = registry.getCopy<AnimationComponent>(game.player),
        .playerFacing = registry.getCopy<HorizontalDirection>(game.player),
        .layers = {},
    };
    const std::array<Entity, 4> layers = layerEntities(game);
    for (size_t i = 0; i < layers.size(); ++i) {
        carried.layers[i] = {registry.getCopy<AnimationComponent>(layers[i]),
                             registry.getCopy<HorizontalDirection>(layers[i])};
    }
    return carried;
}

void restoreCarriedPlayer(Game& game, const CarriedPlayerState& carried) {
    Registry& registry = game.registry;
    registry.get<PlayerComponent>(game.player) = carried.player;
    registry.get<HealthComponent>(game.player) = carried.health;
    registry.get<AnimationComponent>(game.player) = carried.playerAnimation;
    registry.get<HorizontalDirection>(game.player) = carried.playerFacing;
    // The scene's first frame is drawn before any step: the sprites must
    // show the carried pose and facing already.
    showCurrentFrame(registry, game.player);
    const std::array<Entity, 4> layers = layerEntities(game);
    for (size_t i = 0; i < layers.size(); ++i) {
        // Each layer gets its animation and facing before its frame is shown, so the sprite
        // matches the carried pose.
        registry.get<AnimationComponent>(layers[i]) = carried.layers[i].animation;
        registry.get<HorizontalDirection>(layers[i]) = carried.layers[i].facing;
        showCurrentFrame(registry, layers[i]);
    }
}

} // namespace zvz
