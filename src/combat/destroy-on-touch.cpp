#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "combat/combat.hpp"
#include "entity-world/lent-lists.hpp"
#include "entity-world/registry.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

// The first hit that is a solid tile or a static boundary wall decides. Only
// those count: a monster, an item or a device never destroys the body.
bool touchesGround(Registry& registry, const Bounds& bounds) {
    for (const QueryHit& hit : registry.context<SpatialIndex>().lentQuery(bounds)) {
        if (hit.kind == QueryHit::Kind::tile) {
            return true;
        }
        // A body destroyed earlier in this step (blocked by the shield, or
        // collected) may still be in the tree.
        if (!registry.valid(hit.entity) || !registry.has<RigidBody>(hit.entity)) {
            continue;
        }
        if (registry.get<RigidBody>(hit.entity).definition.isStatic && registry.has<Ground>(hit.entity)) {
            return true;
        }
    }
    return false;
}

} // namespace

void destroyTouchingBodies(Registry& registry, Entity player, double now) {
    const bool intangible = registry.has<Intangible>(player) && registry.get<Intangible>(player).holdsAt(now);
    const Bounds playerBounds = registry.get<RigidBody>(player).bounds();
    // Lent: a step in which a rock breaks asks the heap for nothing.
    EntityLists::Lent destroyed(registry);
    for (const Entity entity : registry.view<DestroyOnTouch, RigidBody>()) {
        const Bounds bounds = registry.get<RigidBody>(entity).bounds();
        const bool touchesPlayer = !intangible && overlapsStrictly(bounds, playerBounds);
        bool destroys = false;
        switch (registry.get<DestroyOnTouch>(entity).kind) {
        case DestroyOnTouch::Kind::playerOrGround:
            destroys = touchesPlayer || touchesGround(registry, bounds);
            break;
        case DestroyOnTouch::Kind::player:
            destroys = touchesPlayer;
            break;
        case DestroyOnTouch::Kind::ground:
            destroys = touchesGround(registry, bounds);
            break;
        default:
            panicUnreachable();
        }
        if (destroys) {
            destroyed->push_back(entity);
        }
    }
    for (const Entity entity : *destroyed) {
        destroyEntity(registry, entity);
    }
}

} // namespace zvz
