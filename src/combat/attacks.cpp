/*
 * Runs the attack step over every AttackComponent. Each attack is checked against its owner and
 * its time window; an attack that is over gets a DeathComponent, and a live one strikes once per
 * step. A strike places the attack's area, moved by the owner's body position when the area is
 * relative, and queries the spatial index. Each live body that passes the hit filter either meets
 * the player's shield or is recorded and given pending damage. The recorded hit list carries over
 * between steps, so each attack damages a target only once.
 */
#include "actor/attack.hpp"
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "combat/combat.hpp"
#include "combat/shield.hpp"
#include "entity-world/registry.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"

namespace zvz {
namespace {

// Over when the owner is gone or dying, or when now has reached end; now equal to end already
// counts as over.
bool isOver(Registry& registry, const AttackComponent& attack, double now) {
    return !registry.valid(attack.owner) || registry.has<DeathComponent>(attack.owner) || now >= attack.end;
}

Bounds areaOf(Registry& registry, const AttackComponent& attack) {
    // Example: the area (-1,0)-(1,2) relative to an owner at (5,3) becomes (4,3)-(6,5).
    Bounds area{attack.areaMin, attack.areaMax};
    if (attack.relativeToOwner) {
        // The body's position, not the centre of its bounds.
        const Vector2 position = registry.get<RigidBody>(attack.owner).position();
        area.min = {area.min.x + position.x, area.min.y + position.y};
        area.max = {area.max.x + position.x, area.max.y + position.y};
    }
    return area;
}

// Only a plain player filter meets the shield (the player's own any-of
// swings never do), and only when attacker and player face each other.
bool meetsShield(Registry& registry, const AttackComponent& attack, Entity target, const Bounds& area) {
    if (attack.filter.kind != HitFilter::Kind::player || !attack.blockable) {
        return false;
    }
    const bool ownerFacesRight = registry.get<HorizontalDirection>(attack.owner).facingRight;
    // Equal facings never meet the shield; for opposite facings, guardCovers decides.
    if (ownerFacesRight == registry.get<HorizontalDirection>(target).facingRight) {
        return false;
    }
    return guardCovers(registry, target, area);
}

void strike(Registry& registry, AttackComponent& attack) {
    const Bounds area = areaOf(registry, attack);
    const QueryHits hits = registry.context<SpatialIndex>().lentQuery(area);
    for (const QueryHit& hit : hits) {
        const Entity target = hit.entity;
        // A body destroyed earlier in this step may still be in the tree.
        if (hit.kind != QueryHit::Kind::body || !registry.valid(target)) {
            continue;
        }
        if (!matchesHitFilter(attack.filter, registry, target)) {
            continue;
        }
        if (meetsShield(registry, attack, target, area)) {
            // A block turns the attack off for good and returns at once, so no later target in
            // this query is hit in this step or after.
            attack.active = false;
            playShieldBlock(registry);
            return;
        }
        // The shield is tested before this check, so a full hit list still lets the shield block;
        // a target already hit is skipped.
        if (attack.hasHit(target) || attack.hitCount == AttackComponent::maxHits) {
            continue;
        }
        attack.hits[attack.hitCount++] = target;
        // A target without health is still recorded, so it is not tested for damage again.
        if (registry.has<HealthComponent>(target)) {
            inflictDamage(registry.get<HealthComponent>(target), attack.damage);
        }
    }
}

} // namespace

void updateAttacks(Registry& registry, double now) {
    TypedStorage<AttackComponent>& attacks = registry.storageFor<AttackComponent>();
    // Nothing below adds or removes an attack, so positions stay put.
    for (size_t position = 0; position < attacks.set().size(); ++position) {
        const Entity attackEntity = attacks.set().dense()[position];
        AttackComponent& attack = attacks.valueOf(attackEntity);
        if (isOver(registry, attack, now)) {
            // Added only once, so an existing death timer on the attack entity is not replaced.
            if (!registry.has<DeathComponent>(attackEntity)) {
                registry.add(attackEntity, DeathComponent{.until = 0.0, .hasTimer = true});
            }
            continue;
        }
        // An inactive attack or one not yet started does nothing but still ends on time above.
        if (!attack.active || attack.start > now) {
            continue;
        }
        strike(registry, attack);
    }
}

} // namespace zvz
