#include "physics/contact-resolution.hpp"

#include "physics/body-lanes.hpp"
#include "physics/physics-world.hpp"
#include "physics/step-bodies.hpp"
#include "physics/vector2.hpp"

#include <algorithm>
#include <cmath>

namespace zvz {
namespace {

// The lanes resolution moves, as flat arrays by entity index.
struct MovedLanes {
    float* px;
    float* py;
    float* vx;
    float* vy;
};

// Against a tile: the whole normal component of the velocity goes, whatever
// its sign (no bounce, no separation test), and the body is pushed out.
void resolveLevel(Contact& contact, const BodyTraits& body, uint32_t i, const MovedLanes& lanes) {
    if (body.isStatic) {
        return;
    }
    const Vector2 n = contact.normal;
    const Vector2 v{lanes.vx[i], lanes.vy[i]};
    contact.velocityABefore = v;
    const float mass = body.mass;
    const float normalSpeed = (dot(n, v) * mass) / mass;
    lanes.vx[i] = v.x - normalSpeed * n.x;
    lanes.vy[i] = v.y - normalSpeed * n.y;
    lanes.px[i] -= contact.depth * n.x;
    lanes.py[i] -= contact.depth * n.y;
}

// Two bodies: an impulse along the normal with the smaller restitution, and
// the overlap undone by the movable side (half each when both move).
void resolvePair(Contact& contact, const BodyTraits& a, uint32_t i, const BodyTraits& b, uint32_t j,
                 const MovedLanes& lanes) {
    const Vector2 n = contact.normal;
    const Vector2 va{lanes.vx[i], lanes.vy[i]};
    const Vector2 vb{lanes.vx[j], lanes.vy[j]};
    contact.velocityABefore = va;
    contact.velocityBBefore = vb;
    const float restitution = std::min(a.restitution, b.restitution);
    const float massA = a.mass;
    const float massB = b.mass;
    float reduced = 0.0f;
    if (std::isinf(massA)) {
        reduced = massB;
    } else if (std::isinf(massB)) {
        reduced = massA;
    } else {
        reduced = massA * massB / (massA + massB);
    }
    const float impulse = -(1.0f + restitution) * dot({vb.x - va.x, vb.y - va.y}, n) * reduced;
    if (!a.isStatic) {
        lanes.vx[i] -= (impulse / massA) * n.x;
        lanes.vy[i] -= (impulse / massA) * n.y;
    }
    if (!b.isStatic) {
        lanes.vx[j] += (impulse / massB) * n.x;
        lanes.vy[j] += (impulse / massB) * n.y;
    }
    if (a.isStatic) {
        lanes.px[j] += contact.depth * n.x;
        lanes.py[j] += contact.depth * n.y;
    } else if (b.isStatic) {
        lanes.px[i] -= contact.depth * n.x;
        lanes.py[i] -= contact.depth * n.y;
    } else {
        const float half = contact.depth / 2.0f;
        lanes.px[i] -= half * n.x;
        lanes.py[i] -= half * n.y;
        lanes.px[j] += half * n.x;
        lanes.py[j] += half * n.y;
    }
}

} // namespace

void resolveSubstepContacts(PhysicsWorld& world, BodyLanes& lanes, const BodyTraits* traits,
                            const CollisionMasks& masks) {
    const MovedLanes moved{lanes[Lane::positionX].values(), lanes[Lane::positionY].values(),
                           lanes[Lane::velocityX].values(), lanes[Lane::velocityY].values()};
    // Walked by pointer: the stores into each contact would otherwise have
    // the list's length worked out again for every contact.
    Contact* const end = world.contacts.data() + world.contacts.size();
    for (Contact* at = world.contacts.data() + world.substepFirstContact; at != end; ++at) {
        Contact& contact = *at;
        const uint32_t a = contact.bodyA.index();
        if (contact.isLevel()) {
            resolveLevel(contact, traits[a], a, moved);
        } else if (masks.canCollide(contact.bodyA, contact.bodyB)) {
            const uint32_t b = contact.bodyB.index();
            resolvePair(contact, traits[a], a, traits[b], b, moved);
        }
    }
}

} // namespace zvz
