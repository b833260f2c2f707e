/*
 * Keeps the player's layer entities on its body and in step with its poses. placeLayers moves arm,
 * shield and weapon onto the body's position and the lens a little ahead of it, all taking the
 * player's facing. hideLayers and showLayers toggle Invisible on the three pieces only.
 * playLayered first copies the player's animation set to the pieces, then plays one pose on the
 * body and the pieces together at the context's time.
 */
#include "player/player-layers.hpp"

#include "assets/animation-set.hpp"
#include "assets/sprite.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"

namespace zvz::Player {
namespace {

// Offset along the facing: a player at x = 100 facing left puts the lens at x = 96.
constexpr float lensAhead = 4.0f;

// Layers are static: moving one is writing its position and its bounds.
void placeBody(Registry& registry, Entity layer, Vector2 position) {
    RigidBody& body = registry.get<RigidBody>(layer);
    *body.positionX = position.x;
    *body.positionY = position.y;
    // The position is written directly, so the bounds must be recomputed here or overlap tests
    // would still see the layer at its old place.
    body.updateBounds();
}

} // namespace

void placeLayers(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const PlayerLayers layers = context.get<PlayerLayers>();
    const Vector2 position = context.get<RigidBody>().position();
    const bool facingRight = context.get<HorizontalDirection>().facingRight;
    for (const Entity layer : {layers.arm, layers.shield, layers.weapon}) {
        placeBody(registry, layer, position);
        registry.get<HorizontalDirection>(layer).facingRight = facingRight;
    }
    placeBody(registry, layers.lens, {position.x + (facingRight ? lensAhead : -lensAhead), position.y});
    registry.get<HorizontalDirection>(layers.lens).facingRight = facingRight;
}

void hideLayers(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const PlayerLayers layers = context.get<PlayerLayers>();
    for (const Entity layer : {layers.arm, layers.shield, layers.weapon}) {
        // Added only when absent, so hiding an already hidden layer changes nothing.
        if (!registry.has<Invisible>(layer)) {
            registry.add(layer, Invisible{});
        }
    }
}

void showLayers(const StateMachineContext& context) {
    const PlayerLayers layers = context.get<PlayerLayers>();
    for (const Entity layer : {layers.arm, layers.shield, layers.weapon}) {
        showLayer(*context.registry, layer);
    }
}

void showLayer(Registry& registry, Entity layer) {
    registry.remove<Invisible>(layer);
}

void shareAnimationSet(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const PlayerLayers layers = context.get<PlayerLayers>();
    const AnimationSet set = context.get<AnimationSet>();
    for (const Entity layer : {layers.arm, layers.shield, layers.weapon}) {
        registry.put(layer, set);
    }
}

void playLayered(const StateMachineContext& context, LayeredPose pose) {
    // Copying first means a set the player changed since the last pose reaches the pieces before
    // they play it.
    shareAnimationSet(context);
    const PlayerLayers layers = context.get<PlayerLayers>();
    playLayeredAnimation(*context.registry, {context.entity, layers.arm, layers.shield, layers.weapon}, pose,
                         context.time);
}

} // namespace zvz::Player
