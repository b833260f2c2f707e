// Where the player is for a monster: its distance and whether it can be seen.
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zvz {
namespace {

bool intangibleAt(Registry& registry, Entity player, double now) {
    return registry.has<Intangible>(player) && registry.get<Intangible>(player).holdsAt(now);
}

Vector2 bodyCentre(Registry& registry, Entity entity) {
    return centreOf(registry.get<RigidBody>(entity).bounds());
}

// fmodf into [0, full turn); a negative value is brought up once more.
float normalisedAngle(float value) {
    const float reduced = std::fmod(value, fullTurn);
    return value < 0.0f ? std::fmod(reduced + fullTurn, fullTurn) : reduced;
}

Rectangle rectangleOf(const Bounds& box) {
    return {box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y};
}

// Strictly inside on both axes.
bool strictlyInside(Vector2 point, const Bounds& box) {
    return box.min.x < point.x && point.x < box.max.x && box.min.y < point.y && point.y < box.max.y;
}

// One axis of the slab test: narrows [tmin, tmax]; false when the segment
// misses the slab.
bool clipAxis(float from, float delta, float lo, float hi, float& tmin, float& tmax) {
    if (delta == 0.0f) {
        return lo <= from && from <= hi;
    }
    const float t1 = (lo - from) / delta;
    const float t2 = (hi - from) / delta;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    return tmin <= tmax;
}

// The first body among the candidates that the monster could collide with:
// the player, the monster itself, other monsters and items never block.
bool anyBlockingBody(Registry& registry, Entity monster, const std::vector<Entity>& bodies) {
    const CollisionGroups& groups = registry.context<PhysicsWorld>().collisionGroups;
    for (const Entity body : bodies) {
        // The tree is as old as the last physics step; a body destroyed since is gone.
        if (!registry.valid(body) || !registry.has<RigidBody>(body)) {
            continue;
        }
        if (groups.canCollide(body, monster)) {
            return true;
        }
    }
    return false;
}

// Nothing between the two centres that blocks the view of `monster`.
bool lineOfSight(Registry& registry, Entity monster, Vector2 player, Vector2 self) {
    const SpatialIndex& index = registry.context<SpatialIndex>();
    MonsterScratch& scratch = monsterScratch(registry);

    scratch.tiles.clear();
    const Vector2 low{std::min(player.x, self.x), std::min(player.y, self.y)};
    const Bounds span{low, {std::max(low.x + 0.001f, std::max(player.x, self.x)),
                            std::max(low.y + 0.001f, std::max(player.y, self.y))}};
    index.grid.appendContacts(span, scratch.tiles);
    for (const TileHit& tile : scratch.tiles) {
        if (segmentMeetsTile(player, self, tile.tile)) {
            return false;
        }
    }

    scratch.bodies.clear();
    if (index.tree.nodesUsed() > 0) {
        collectSegmentCandidates(index.tree, player, self, 0, scratch.bodies);
    }
    for (const OverflowEntry& entry : index.tree.overflow) {
        if (segmentTouchesRect(player, self, rectangleOf(entry.box))) {
            scratch.bodies.push_back(entry.entity);
        }
    }
    return !anyBlockingBody(registry, monster, scratch.bodies);
}

} // namespace

MonsterScratch& monsterScratch(Registry& registry) {
    if (!registry.hasContext<MonsterScratch>()) {
        registry.setContext(MonsterScratch{});
    }
    return registry.context<MonsterScratch>();
}

Entity playerEntity(Registry& registry) {
    const SparseSet& players = registry.storageFor<PlayerComponent>().set();
    if (players.size() == 0) {
        panic("index out of bounds");
    }
    return players.dense().front();
}

float distanceToPlayer(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Entity player = playerEntity(registry);
    if (intangibleAt(registry, player, context.time)) {
        return std::numeric_limits<float>::infinity();
    }
    const Vector2 p = bodyCentre(registry, player);
    const Vector2 m = bodyCentre(registry, context.entity);
    const float dx = p.x - m.x;
    const float dy = p.y - m.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool insideSightCone(float angle, bool facingRight, float fov) {
    const float facing = facingRight ? 0.0f : halfTurn;
    const float start = facing - fov * 0.5f;
    const float end = facing + fov * 0.5f;
    // Turn everything so that the cone ends at a full turn; the cone is then
    // the open interval from its start up to there.
    const float turn = fullTurn - normalisedAngle(end);
    return normalisedAngle(start + turn) < normalisedAngle(angle + turn);
}

bool canSeePlayer(const StateMachineContext& context, float fov) {
    Registry& registry = *context.registry;
    const Entity player = playerEntity(registry);
    if (intangibleAt(registry, player, context.time)) {
        return false;
    }
    const Vector2 p = bodyCentre(registry, player);
    const Vector2 m = bodyCentre(registry, context.entity);
    const float angle = std::atan2(p.y - m.y, p.x - m.x);
    if (!insideSightCone(angle, context.get<HorizontalDirection>().facingRight, fov)) {
        return false;
    }
    return lineOfSight(registry, context.entity, p, m);
}

bool segmentTouchesRect(Vector2 a, Vector2 b, Rectangle rect) {
    if (CheckCollisionPointRec(a, rect) || CheckCollisionPointRec(b, rect)) {
        return true;
    }
    const Vector2 topLeft{rect.x, rect.y};
    const Vector2 topRight{rect.x + rect.width, rect.y};
    const Vector2 bottomRight{rect.x + rect.width, rect.y + rect.height};
    const Vector2 bottomLeft{rect.x, rect.y + rect.height};
    Vector2 crossing{};
    return CheckCollisionLines(a, b, topLeft, topRight, &crossing) ||
           CheckCollisionLines(a, b, topRight, bottomRight, &crossing) ||
           CheckCollisionLines(a, b, bottomRight, bottomLeft, &crossing) ||
           CheckCollisionLines(a, b, bottomLeft, topLeft, &crossing);
}

bool segmentMeetsTile(Vector2 p, Vector2 m, const Bounds& tile) {
    if (strictlyInside(p, tile) || strictlyInside(m, tile)) {
        return true;
    }
    float tmin = 0.0f;
    float tmax = 1.0f;
    return clipAxis(p.x, m.x - p.x, tile.min.x, tile.max.x, tmin, tmax) &&
           clipAxis(p.y, m.y - p.y, tile.min.y, tile.max.y, tmin, tmax);
}

void collectSegmentCandidates(const Quadtree& tree, Vector2 a, Vector2 b, uint32_t node,
                              std::vector<Entity>& out) {
    while (node != noNode) {
        const QuadtreeNode& held = tree.nodes[node];
        if (!segmentTouchesRect(a, b, rectangleOf(held.rect))) {
            return;
        }
        for (uint32_t k = 0; k < held.itemCount; ++k) {
            const uint32_t item = held.items[k];
            if (segmentTouchesRect(a, b, rectangleOf(tree.items[item]))) {
                out.push_back(tree.ids[item]);
            }
        }
        // The first three children by recursion, the fourth by the loop; a
        // child holding both ends holds the whole segment, so its siblings
        // cannot meet it.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t child = held.children[k];
            if (child == noNode) {
                continue;
            }
            collectSegmentCandidates(tree, a, b, child, out);
            const Bounds& childRect = tree.nodes[child].rect;
            if (strictlyInside(a, childRect) && strictlyInside(b, childRect)) {
                return;
            }
        }
        node = held.children[3];
    }
}

} // namespace zvz
