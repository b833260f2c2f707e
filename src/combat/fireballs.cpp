#include "combat/fireballs.hpp"

#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "combat/burning.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "player/fireball.hpp"

#include <span>
#include <vector>

namespace zvz {
namespace {

void endFireball(Registry& registry, Entity fireball) {
    if (!registry.has<DeathComponent>(fireball)) {
        registry.add(fireball, DeathComponent{.until = 0.0, .hasTimer = true});
    }
}

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Burns what one fireball overlaps.
void burnTouched(Registry& registry, Entity fireball, double now) {
    const Bounds bounds = registry.get<RigidBody>(fireball).bounds();
    // A fireball that missed everything would fly on past the level's edge
    // for the rest of the scene.
    const PhysicsWorld& world = registry.context<PhysicsWorld>();
    if (world.levelBoundsValid && !overlaps(bounds, world.levelBounds)) {
        endFireball(registry, fireball);
        return;
    }
    for (const QueryHit& hit : registry.context<SpatialIndex>().lentQuery(bounds)) {
        // The level's walls stop it as its solid tiles do.
        if (hit.kind == QueryHit::Kind::tile || (registry.valid(hit.entity) && registry.has<Ground>(hit.entity))) {
            endFireball(registry, fireball);
            return;
        }
        // An earlier reaction of this look may have ended what was found.
        if (!registry.valid(hit.entity) || registry.has<Invincible>(hit.entity) ||
            !registry.has<FireSettings>(hit.entity)) {
            continue;
        }
        const FireSettings settings = registry.get<FireSettings>(hit.entity);
        if (settings.stopsFireball) {
            endFireball(registry, fireball);
        }
        if (settings.onFire) {
            settings.onFire({&registry, now, hit.entity});
        }
    }
}

} // namespace

void updateFireballs(Registry& registry, double now) {
    // A copy: reactions create fires and may add or remove other entities.
    const std::span<const Entity> members = registry.storageFor<Fireball>().set().dense();
    const std::vector<Entity> fireballs(members.begin(), members.end());
    for (const Entity fireball : fireballs) {
        if (registry.valid(fireball) && registry.has<RigidBody>(fireball)) {
            burnTouched(registry, fireball, now);
        }
    }
}

} // namespace zvz
