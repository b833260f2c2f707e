// Bodies as the physics tests and benchmarks place them: axis-aligned boxes
// given by their centre and size, in a world created with its context
// records, a floor of solid tiles, and the player ground flags the step requires.
#pragma once

#include "entity-world/registry.hpp"
#include "physics/ground-flags.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"

#include <cmath>
#include <cstdint>

namespace zvz::test {

inline BodyDef boxDefinition(Vector2 size, bool isStatic = false) {
    return BodyDef{rectangleShape(size), 1.0f, 0.0f, isStatic, true};
}

// A new entity with a colliding box body centred on `centre`.
inline Entity addBox(Registry& registry, Vector2 centre, Vector2 size, bool isStatic = false) {
    const Entity entity = registry.create();
    registry.context<PhysicsWorld>().addBody(entity, centre, 1.0f, boxDefinition(size, isStatic));
    return entity;
}

// A grid of 16-pixel tiles over the whole level, solid from the row whose
// top is `floorTop` (a multiple of 16 from the level's top) down.
inline void addFloor(Registry& registry, float floorTop) {
    const Bounds level = registry.context<PhysicsWorld>().levelBounds;
    TileGrid& grid = registry.context<SpatialIndex>().grid;
    grid.width = static_cast<uint64_t>((level.max.x - level.min.x) / pixelsPerTile);
    grid.height = static_cast<uint64_t>((level.max.y - level.min.y) / pixelsPerTile);
    grid.tileSize = {pixelsPerTile, pixelsPerTile};
    grid.origin = level.min;
    grid.cells.assign(grid.width * grid.height, 0);
    const auto firstSolidRow = static_cast<uint64_t>(std::lround((floorTop - level.min.y) / pixelsPerTile));
    for (uint64_t y = firstSolidRow; y < grid.height; ++y) {
        for (uint64_t x = 0; x < grid.width; ++x) {
            grid.cells[y * grid.width + x] = TileGrid::solid;
        }
    }
}

// The ground flags of the physics tests' player, standing in for the
// player's own record.
struct GroundFlagsHolder {
    static constexpr std::string_view typeName = "test.GroundFlagsHolder";
    GroundFlags flags;
};

// Lets the step find the flags of entities that hold a GroundFlagsHolder.
inline void registerGroundFlagsHolder(Registry& registry) {
    registry.setContext(GroundFlagsAccess{[](Registry& owner, Entity entity) -> GroundFlags* {
        return owner.has<GroundFlagsHolder>(entity) ? &owner.get<GroundFlagsHolder>(entity).flags : nullptr;
    }});
}

// A world with its context records and a player entity (without a body
// unless a test gives it one), stepped as the world step does.
struct PhysicsScene {
    Registry registry;
    PhysicsWorld* world = nullptr;
    SpatialIndex* index = nullptr;
    Entity player{};

    explicit PhysicsScene(Vector2 levelSize = {320, 160}) {
        PhysicsWorld::create(registry, levelSize);
        world = &registry.context<PhysicsWorld>();
        index = &registry.context<SpatialIndex>();
        registerGroundFlagsHolder(registry);
        player = registry.createWithComponent(GroundFlagsHolder{});
    }

    void step(float dt = 0.01f, double clock = 0.0) { PhysicsWorld::step(registry, player, clock, dt); }

    RigidBody& body(Entity entity) { return registry.get<RigidBody>(entity); }
};

} // namespace zvz::test
