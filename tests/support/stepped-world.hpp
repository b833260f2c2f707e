// A game world built directly for stepping, without a project, a window or
// a scene file: the start-up's records and a physics world, optionally a
// stand-in player (a body with the physics tests' ground flags and an empty
// PlayerComponent), stepped as the frame loop steps it. For tests and
// benchmarks that link the app module.
#pragma once

#include "app/context-records.hpp"
#include "assets/animation-playback.hpp"
#include "assets/media-registries.hpp"
#include "game/game.hpp"
#include "physics/physics-world.hpp"
#include "player/player-component.hpp"
#include "support/physics-bodies.hpp"

#include <initializer_list>
#include <memory>
#include <raylib.h>
#include <string>
#include <string_view>
#include <utility>

namespace zvz::test {

// The id under which `sheetAnimations` registers its placeholder texture.
inline const Uuid steppedWorldSheet = *Uuid::parse("00000000-0000-4000-8000-000000000001");

struct SteppedWorld {
    // The records and a physics world over a level of `levelSize`.
    explicit SteppedWorld(Vector2 levelSize = {640, 320}) {
        registerContextRecords(game);
        PhysicsWorld::create(registry, levelSize);
    }
    SteppedWorld(const SteppedWorld&) = delete;
    SteppedWorld& operator=(const SteppedWorld&) = delete;

    // `game.player` becomes a still box of `size` centred on `centre`,
    // carrying what the world step needs of a player and nothing else.
    void addStandInPlayer(Vector2 centre, Vector2 size = {8, 8}) {
        registerGroundFlagsHolder(registry);
        game.player = registry.createWithComponent(GroundFlagsHolder{});
        registry.add(game.player, PlayerComponent{});
        registry.context<PhysicsWorld>().addBody(game.player, centre, 1.0f, stillBox(size));
    }

    // A new entity with a still box of `size` that collides with nothing.
    Entity addStillBody(Vector2 centre, Vector2 size = {8, 8}) {
        const Entity entity = registry.create();
        registry.context<PhysicsWorld>().addBody(entity, centre, 1.0f, stillBox(size));
        return entity;
    }

    // One fixed step: the clock advanced first, as the frame loop does.
    void step() {
        game.fixedClock += fixedStepLength;
        game.update(static_cast<float>(fixedStepLength));
    }

    Vector2 positionOf(Entity entity) const {
        const RigidBody& body = registry.get<RigidBody>(entity);
        return {*body.positionX, *body.positionY};
    }

    size_t liveEntities() {
        size_t count = 0;
        for (Entity entity : registry.liveEntities()) {
            static_cast<void>(entity);
            ++count;
        }
        return count;
    }

    static BodyDef stillBox(Vector2 size) { return BodyDef{rectangleShape(size), 1.0f, 0.0f, true, false}; }

    Game game;
    Registry& registry = game.registry;
};

// An animation set of one-row animations of 16-pixel frames, given by name
// and frame count, on a placeholder texture that is registered (empty) in
// the registry's texture registry under `steppedWorldSheet`.
inline AnimationSet sheetAnimations(Registry& registry,
                                    std::initializer_list<std::pair<std::string_view, size_t>> animations,
                                    float frameDuration) {
    TextureRegistry textures;
    textures.put(steppedWorldSheet, Texture2D{});
    registry.setContext(std::move(textures));
    AnimationFile file;
    file.textureId = steppedWorldSheet;
    for (const auto& [name, frames] : animations) {
        Animation& made = file.animations.emplace_back();
        made.name = std::string(name);
        made.frameDuration = frameDuration;
        made.gridSize = {16, 16};
        for (size_t i = 0; i < frames; ++i) {
            made.frames.push_back(
                {.gridPos = {static_cast<float>(i), 0}, .origin = {8, 8}, .durationScale = 1});
        }
    }
    return {.asset = {}, .file = std::make_shared<const AnimationFile>(std::move(file))};
}

} // namespace zvz::test
