// Bodies as the physics tests and benchmarks place them: axis-aligned boxes
// given by their centre and size, in a world created with its context records.
#pragma once

#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"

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

} // namespace zvz::test
