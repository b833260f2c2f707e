// Contact resolution: each contact of a substep, in order, changes the
// velocities and positions in the body lanes directly, so later contacts of
// the same substep see what earlier ones corrected (body contacts first, then
// tile contacts). No test of whether bodies already separate, no bounce off
// tiles.
#pragma once

namespace zvz {

class CollisionMasks;
struct BodyLanes;
struct BodyTraits;
struct PhysicsWorld;

// Resolves the contacts from `substepFirstContact` to the end of the array,
// writing the velocities before into each contact. A pair whose groups do not
// collide (by `masks`, taken from the world's groups) is left alone and keeps
// zero velocities. Each body is reached by its entity index: its slots in
// `lanes` and its mass, restitution and staticness in `traits`, which must
// hold every body the contacts name.
void resolveSubstepContacts(PhysicsWorld& world, BodyLanes& lanes, const BodyTraits* traits,
                            const CollisionMasks& masks);

} // namespace zvz
