// Walking back and forth on the ground, turning at walls and ledges.
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"

#include <cmath>

namespace zvz {
namespace {

float frontOf(const RigidBody& body, bool facingRight) {
    return facingRight ? body.aabbMax.x : body.aabbMin.x;
}

// The middle 90 % of the body's height, one pixel wide at the front edge.
Bounds wallProbeRect(const RigidBody& body, bool facingRight) {
    const float front = frontOf(body, facingRight);
    const float height = body.aabbMax.y - body.aabbMin.y;
    const float centreY = body.aabbMin.y + height * 0.5f;
    // Example: a body from y 0 to 20 has height 20 and centre 10, so the probe spans y 1 to 19.
    // Floor and ceiling contacts therefore never count as a wall.
    return {{front - 0.5f, centreY - 0.45f * height}, {front + 0.5f, centreY + 0.45f * height}};
}

} // namespace

// Runs from one pixel below the top to one pixel below the bottom, at the front edge. Its lowest
// pixel reaches into the ground ahead, so finding nothing there means a ledge.
Bounds ledgeProbeRect(const RigidBody& body, bool facingRight) {
    const float front = frontOf(body, facingRight);
    return {{front - 0.5f, body.aabbMin.y + 1.0f}, {front + 0.5f, body.aabbMax.y + 1.0f}};
}

bool patrolProbeBlocked(Registry& registry, Entity entity, const Bounds& rect) {
    // The spatial query's own walk, into lists that keep their capacity.
    const SpatialIndex& index = registry.context<SpatialIndex>();
    // The scratch lists are shared through the registry, so their contents are only good until the
    // next probe or sight check.
    MonsterScratch& scratch = monsterScratch(registry);
    scratch.tiles.clear();
    index.grid.appendContacts(rect, scratch.tiles);
    if (!scratch.tiles.empty()) {
        return true;
    }
    scratch.candidates.clear();
    // The tree is searched from its root only when it has nodes and the probe strictly overlaps
    // the root's rect. Overflow entries are always checked.
    if (index.tree.nodesUsed() > 0 && overlapsStrictly(rect, index.tree.nodes[0].rect)) {
        index.tree.queryNode(std::nullopt, rect, 0, scratch.candidates);
        index.tree.queryDescendants(std::nullopt, rect, 0, scratch.candidates);
    }
    index.tree.queryOverflow(rect, scratch.candidates);
    const CollisionGroups& groups = registry.context<PhysicsWorld>().collisionGroups;
    // Any tile contact blocks at once. A body blocks only if it still exists, still has a
    // RigidBody and its collision groups let it meet the walker.
    for (const Candidate& hit : scratch.candidates) {
        if (registry.valid(hit.entity) && registry.has<RigidBody>(hit.entity) &&
            groups.canCollide(entity, hit.entity)) {
            return true;
        }
    }
    return false;
}

void patrol(const StateMachineContext& context, float speed, bool probe) {
    Registry& registry = *context.registry;
    if (!registry.valid(context.entity)) {
        panicUnreachable();
    }
    // Off the ground it neither turns nor pushes, so a falling walker keeps its facing.
    if (!registry.has<OnGround>(context.entity)) {
        return;
    }
    bool& facingRight = context.get<HorizontalDirection>().facingRight;
    if (probe) {
        const RigidBody& body = context.get<RigidBody>();
        // A wall ahead, or else no ground ahead, flips the facing once per step. The force below
        // already uses the new facing.
        if (patrolProbeBlocked(registry, context.entity, wallProbeRect(body, facingRight))) {
            facingRight = !facingRight;
        } else if (!patrolProbeBlocked(registry, context.entity, ledgeProbeRect(body, facingRight))) {
            facingRight = !facingRight;
        }
    }
    RigidBody& body = context.get<RigidBody>();
    // A static body may still turn but gets no force.
    if (body.definition.isStatic) {
        return;
    }
    // A force of speed x mass along the facing: the acceleration grows by speed.
    const float angle = facingRight ? 0.0f : halfTurn;
    const float mass = massOf(body.definition);
    const float force = speed * mass;
    *body.accelerationX += force * std::cos(angle) / mass;
    *body.accelerationY += force * std::sin(angle) / mass;
}

} // namespace zvz
