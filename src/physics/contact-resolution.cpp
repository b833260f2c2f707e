#include "physics/contact-resolution.hpp"

#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"
#include "physics/vector2.hpp"

#include <algorithm>
#include <cmath>

namespace zvz {
namespace {

// Against a tile: the whole normal component of the velocity goes, whatever
// its sign (no bounce, no separation test), and the body is pushed out.
void resolveLevel(Contact& contact, RigidBody& body) {
    if (body.definition.isStatic) {
        return;
    }
    const Vector2 n = contact.normal;
    const Vector2 v = body.velocity();
    contact.velocityABefore = v;
    const float mass = massOf(body.definition);
    const float normalSpeed = (dot(n, v) * mass) / mass;
    *body.velocityX = v.x - normalSpeed * n.x;
    *body.velocityY = v.y - normalSpeed * n.y;
    *body.positionX -= contact.depth * n.x;
    *body.positionY -= contact.depth * n.y;
}

// Two bodies: an impulse along the normal with the smaller restitution, and
// the overlap undone by the movable side (half each when both move).
void resolvePair(Contact& contact, RigidBody& a, RigidBody& b) {
    const Vector2 n = contact.normal;
    const Vector2 va = a.velocity();
    const Vector2 vb = b.velocity();
    contact.velocityABefore = va;
    contact.velocityBBefore = vb;
    const float restitution = std::min(a.definition.restitution, b.definition.restitution);
    const float massA = massOf(a.definition);
    const float massB = massOf(b.definition);
    float reduced = 0.0f;
    if (std::isinf(massA)) {
        reduced = massB;
    } else if (std::isinf(massB)) {
        reduced = massA;
    } else {
        reduced = massA * massB / (massA + massB);
    }
    const float impulse = -(1.0f + restitution) * dot({vb.x - va.x, vb.y - va.y}, n) * reduced;
    if (!a.definition.isStatic) {
        *a.velocityX -= (impulse / massA) * n.x;
        *a.velocityY -= (impulse / massA) * n.y;
    }
    if (!b.definition.isStatic) {
        *b.velocityX += (impulse / massB) * n.x;
        *b.velocityY += (impulse / massB) * n.y;
    }
    if (a.definition.isStatic) {
        *b.positionX += contact.depth * n.x;
        *b.positionY += contact.depth * n.y;
    } else if (b.definition.isStatic) {
        *a.positionX -= contact.depth * n.x;
        *a.positionY -= contact.depth * n.y;
    } else {
        const float half = contact.depth / 2.0f;
        *a.positionX -= half * n.x;
        *a.positionY -= half * n.y;
        *b.positionX += half * n.x;
        *b.positionY += half * n.y;
    }
}

} // namespace

void resolveSubstepContacts(PhysicsWorld& world, TypedStorage<RigidBody>& bodies, const CollisionMasks& masks) {
    for (size_t i = world.substepFirstContact; i < world.contacts.size(); ++i) {
        Contact& contact = world.contacts[i];
        if (contact.isLevel()) {
            resolveLevel(contact, bodies.valueOf(contact.body()));
        } else if (masks.canCollide(contact.bodyA, contact.bodyB)) {
            resolvePair(contact, bodies.valueOf(contact.bodyA), bodies.valueOf(contact.bodyB));
        }
    }
}

} // namespace zvz
