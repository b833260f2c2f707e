// Contact resolution: each contact of a substep, in order, changes the
// velocities and positions in the body lanes directly, so later contacts of
// the same substep see what earlier ones corrected (body contacts first, then
// tile contacts). No test of whether bodies already separate, no bounce off
// tiles.
#pragma once

namespace zvz {

struct PhysicsWorld;
struct RigidBody;
template <class T> class TypedStorage;

// Resolves the contacts from `substepFirstContact` to the end of the array,
// writing the velocities before into each contact. A pair whose groups do not
// collide is left alone and keeps zero velocities.
void resolveSubstepContacts(PhysicsWorld& world, TypedStorage<RigidBody>& bodies);

} // namespace zvz
