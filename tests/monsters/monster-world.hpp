// The world the monster tests and benchmarks run in: the game's own world
// step (see scene-stepped-world.hpp) over a level (640 x 320 unless told)
// centred on the origin with a floor of solid tiles from y = 48 down, the
// stand-in player on it, monsters made by the scene module's materialiser
// from made-up sheets of 0.1-second frames, and a random source the test
// scripts.
#pragma once

#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/random-source.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "scene/materialize-entity.hpp"
#include "state-machine/state-machine.hpp"
#include "support/physics-bodies.hpp"
#include "support/scene-stepped-world.hpp"
#include "support/step-loops.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zvz::test {

struct MonsterWorld : SceneSteppedWorld, StepLoops<MonsterWorld> {
    static constexpr float floorTop = 48.0f;
    // The centre height of a 16 x 16 monster standing on the floor.
    static constexpr float standingY = floorTop - 8.0f;

    explicit MonsterWorld(Vector2 levelSize = {640, 320}) : MonsterWorld(levelSize, floorTop) {}

    // A level whose floor's top lies at `floor`, the stand-in player on it.
    MonsterWorld(Vector2 levelSize, float floor) : SceneSteppedWorld(levelSize, {-200, floor - 8.0f}) {
        addFloor(registry, floor);
        // No window: placeholders share a texture that is never drawn.
        Texture2D placeholder{};
        placeholder.id = 77;
        placeholder.width = 2;
        placeholder.height = 2;
        registry.setContext(PlaceholderTexture{placeholder});
        addSheet(AnimationSheet::klet, {{"Spawn", 3},
                                        {"Throw", 4},
                                        {"AttackLow", 3},
                                        {"AttackHigh", 3},
                                        {"Death", 5},
                                        {"Hit Particles", 2}});
        addSheet(AnimationSheet::mossing, {{"Spawn", 3}, {"Walk", 4}, {"Death", 5}});
        PlayerHooks hooks;
        hooks.guardRect = [](Registry&, Entity) { return GuardRect{{1e9f, 1e9f}, {1e9f, 1e9f}}; };
        hooks.forceHurt = [](Registry&, double, double) {};
        registry.setContext(hooks);
        registry.add(game.player, HorizontalDirection{false});
    }

    RandomSource& random() { return registry.context<RandomSource>(); }
    StateMachineContext at(Entity entity) { return context(entity); }
    size_t soundCount(std::string_view name) {
        return static_cast<size_t>(std::ranges::count(sounds(), std::string(name)));
    }

    // A monster of `kind` made as the level build makes it, standing on the
    // floor at x; its first random draw (the facing) is `facingBit`, whose
    // complement is the facing: 0 faces right.
    Entity spawn(EntityType kind, float x, uint64_t facingBit = 0) {
        random().scripted.push_front(facingBit);
        const Uuid id = nextSpawnId();
        materializeEntity(registry, SceneEntity{id, {kind, {}}, {x, standingY}, {16, 16}}, false, now());
        return *findEntityByUuid(registry, id);
    }

    // The scene id of the next monster made here. Two bytes of count: a level
    // of more than 255 monsters (the benchmarks') gives each its own id, and
    // the first 255 keep the ids they always had.
    Uuid nextSpawnId() {
        ++spawned;
        Uuid id;
        id.bytes[14] = static_cast<uint8_t>(spawned >> 8);
        id.bytes[15] = static_cast<uint8_t>(spawned & 0xFFu);
        return id;
    }

    // A dynamic 8 x 8 body without gravity that collides with nothing,
    // facing left, moving at `velocity`.
    Entity looseBody(Vector2 centre, Vector2 velocity = {0, 0}) {
        const Entity made = registry.create();
        RigidBody& body = registry.context<PhysicsWorld>().addBody(
            made, centre, 1.0f, BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, false, false});
        *body.velocityX = velocity.x;
        *body.velocityY = velocity.y;
        registry.add(made, NoGravity{});
        registry.add(made, HorizontalDirection{false});
        return made;
    }

    // Puts the player's centre at `centre` (it never moves by itself).
    void placePlayer(Vector2 centre) {
        RigidBody& body = registry.get<RigidBody>(game.player);
        *body.positionX = centre.x;
        *body.positionY = centre.y;
        body.updateBounds();
    }

    // Steps until `done` holds, at most `limit` steps; whether it held.
    template <class Done> bool holdsWithin(Done done, int limit = 1000) {
        stepUntil(done, limit);
        return done();
    }

    // The current update of the entity's "default" machine.
    StateFunction state(Entity entity) {
        const StateMachineInternal* machine = StateMachine::get(at(entity), "default");
        return machine == nullptr ? nullptr : machine->update;
    }
    std::string_view animation(Entity entity) {
        return registry.get<AnimationComponent>(entity).animation->name;
    }

    uint16_t spawned = 0;
};

} // namespace zvz::test
