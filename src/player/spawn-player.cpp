/*
 * Creates the player and its four layer entities and gives them what the game expects of the
 * player: state records, the three state machines, facing, animations, draw order, health, death
 * settings and physics bodies, and then stands the layers on the player. It also finds the player
 * again, registers the hooks through which other code reaches the player's ground flags, guard
 * rectangle, forced hurt and lens beam, and logs entrances that were not found. The layers only
 * follow the player: their bodies are placed by `placeLayers`, the call the movement steps also
 * make.
 */
#include "player/spawn-player.hpp"

#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/draw-layer.hpp"
#include "assets/sprite.hpp"
#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"
#include "player/lens-beam.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

#include <array>

namespace zvz {
namespace {

// The player's and the layers' definitions share the density and differ only in the last two
// flags.
BodyDef playerBody() {
    return {rectangleShape(playerBodySize), playerBodyDensity, 0.0f, false, true};
}
// The layers carry bodies only to be placed on the player; they touch nothing.
BodyDef layerBody() {
    return {rectangleShape(playerLayerBodySize), playerBodyDensity, 0.0f, true, false};
}

} // namespace

PlayerEntities spawnPlayer(Registry& registry, Vector2 position, Vector2 velocity, uint32_t charactersLayer) {
    // `made` and `all` list the entities in the same order, player first, which the animation and
    // draw-layer loops below rely on.
    const PlayerEntities made{registry.create(), registry.create(), registry.create(), registry.create(),
                              registry.create()};
    const std::array<Entity, 5> all{made.player, made.arm, made.shield, made.weapon, made.lens};
    registry.add(made.lens, Invisible{});

    registry.add(made.player, PlayerComponent{});
    registry.add(made.player, PlayerStateData{});
    registry.add(made.player, MistState{});
    registry.add(made.player, ChargeState{});
    registry.add(made.player, PlayerLayers{made.arm, made.shield, made.weapon, made.lens});

    // The insertion order is the order the machines run in every step.
    const StateMachineContext context{&registry, 0.0, made.player};
    setState(context, "default", Player::initialState);
    setState(context, "mist", Mist::readyState);
    setState(context, "charge", Charge::initialState);

    // Every entity starts facing right.
    for (const Entity entity : all) {
        registry.add(entity, HorizontalDirection{true});
    }

    // Arm, shield and weapon get their own copy of the set with their first
    // layered pose; they show nothing moving until the first state update.
    const AnimationSet& sheet = registry.context<Animations>().of(AnimationSheet::pyssling).set;
    registry.add(made.player, sheet);
    const std::array<std::string_view, 5> firstAnimations{"IdleV2", "WalkV3 Arm", "WalkV3 Shield",
                                                          "WalkV3 Weapon", "Lens Idle"};
    // `firstAnimations[i]` belongs to `all[i]`: the player gets "IdleV2", the lens "Lens Idle".
    for (size_t i = 0; i < all.size(); ++i) {
        addAnimation(registry, all[i], sheet, firstAnimations[i], false, true, 0.0);
    }
    // Only the player's animation is set playing here.
    registry.get<AnimationComponent>(made.player).playing = true;
    // Facing his way already in a frame drawn before any step.
    for (const Entity entity : all) {
        showCurrentFrame(registry, entity);
    }

    // Each entity takes the next draw order in turn, in the order of `all`, all on the layer just
    // above `charactersLayer`.
    for (const Entity entity : all) {
        registry.add(entity, DrawLayerComponent{charactersLayer + 1, nextDrawOrder(registry)});
    }

    // Hits on the player go through `Player::onHit`; health and its maximum both start at
    // `playerStartHealth` (3).
    registry.add(made.player, HealthComponent{.hurtInvincibility = playerHurtInvincibility,
                                              .hitCallback = Player::onHit,
                                              .health = playerStartHealth,
                                              .maxHealth = playerStartHealth,
                                              .pendingDamage = 0,
                                              .damageMultiplier = 1.0f});
    registry.add(made.player, DeathSettingsComponent{.animation = "Death",
                                                     .sound = "player-death.wav",
                                                     .destroyWhenDue = true,
                                                     .freezeBody = true});

    PhysicsWorld& world = registry.context<PhysicsWorld>();
    world.collisionGroups.add(made.player, "player");
    // Only the player's body joins the "player" collision group; the layers' bodies go in at the
    // origin and are moved by `placeLayers` below.
    RigidBody& body = world.addBody(made.player, position, 1.0f, playerBody());
    *body.velocityX = velocity.x;
    *body.velocityY = velocity.y;
    for (const Entity layer : {made.arm, made.shield, made.weapon, made.lens}) {
        world.addBody(layer, {0, 0}, 1.0f, layerBody());
    }
    // A frame can be drawn before the first step moves anyone: the layers
    // must already stand on the player then.
    Player::placeLayers(context);
    return made;
}

std::optional<Entity> findPlayer(Registry& registry) {
    // With several players, the first in the storage's dense order is returned; with none,
    // nothing.
    const auto players = registry.storageFor<PlayerComponent>().set().dense();
    if (players.empty()) {
        return std::nullopt;
    }
    return players.front();
}

void registerPlayerHooks(Registry& registry) {
    // Gives other code a way to reach the ground flags: a pointer into the entity's
    // `PlayerComponent`, or null for any entity without one.
    registry.setContext(GroundFlagsAccess{[](Registry& owner, Entity entity) -> GroundFlags* {
        return owner.has<PlayerComponent>(entity) ? &owner.get<PlayerComponent>(entity).ground : nullptr;
    }});
    PlayerHooks hooks;
    hooks.guardRect = Player::guardRect;
    hooks.forceHurt = Player::forceHurt;
    hooks.spawnLensBeam = spawnLensBeam;
    registry.setContext(hooks);
}

void logEntranceNotFoundById(const Uuid& id) {
    logError("Could not find entrance with id \"{}\"", id);
}

// The key is escaped so it stays on one log line; the id is formatted as it is.
void logEntranceNotFoundByKey(std::string_view key) {
    logError("Could not find entrance with key \"{}\"", escapedForLine(key));
}

} // namespace zvz
