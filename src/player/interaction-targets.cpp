/*
 * Each step, for every player not dead or dying, finds the nearest interactable body and the
 * nearest activated exit around the player's body centre, and stores them in the player's record.
 * Interactables come from a spatial query of the reach square, while exits come from a scan of
 * every ExitArea. Nearest compares squared distances between centres.
 */
#include "actor/death.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "player/activated-exit.hpp"
#include "player/interaction.hpp"
#include "player/talk-hooks.hpp"
#include "actor/device-signal.hpp"

#include <limits>

namespace zvz {
namespace {

float squaredDistance(Vector2 a, Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A character always counts, while a device counts only while its isInteractable flag is set.
bool isInteractable(Registry& registry, Entity entity) {
    if (isCharacter(registry, entity)) {
        return true;
    }
    return registry.has<DeviceComponent>(entity) && registry.get<DeviceComponent>(entity).isInteractable;
}

// Keeps the nearest of a stream of candidates; a later one must be strictly
// nearer to win.
struct Nearest {
    Vector2 from{};
    std::optional<Entity> entity;
    // Starts at infinity, but the first offer wins through the empty-entity check anyway.
    float distance = std::numeric_limits<float>::infinity();

    void offer(Entity candidate, Vector2 at) {
        // Squared distances keep the same order as true distances, so no square root is needed.
        const float candidateDistance = squaredDistance(from, at);
        // The comparison is strict, so on a tie the candidate offered first stays.
        if (!entity || candidateDistance < distance) {
            entity = candidate;
            distance = candidateDistance;
        }
    }
};

Vector2 bodyCentre(Registry& registry, Entity entity) {
    return centreOf(registry.get<RigidBody>(entity).bounds());
}

} // namespace

void updateInteractionTarget(Registry& registry, Entity player, PlayerComponent& record) {
    Nearest nearest{.from = bodyCentre(registry, player), .entity = std::nullopt};
    const Bounds square{{nearest.from.x - interactionReach, nearest.from.y - interactionReach},
                        {nearest.from.x + interactionReach, nearest.from.y + interactionReach}};
    for (const QueryHit& hit : registry.context<SpatialIndex>().lentQuery(square)) {
        // Skips non-body hits and hits whose entity is no longer valid before any component
        // lookup.
        if (hit.kind != QueryHit::Kind::body || !registry.valid(hit.entity) ||
            !isInteractable(registry, hit.entity)) {
            continue;
        }
        nearest.offer(hit.entity, bodyCentre(registry, hit.entity));
    }
    // When nothing qualifies this clears a target left from the last step.
    record.interactionTarget = nearest.entity;
}

void updateProximityTargets(Registry& registry, double now) {
    TypedStorage<PlayerComponent>& players = registry.storageFor<PlayerComponent>();
    for (const Entity player : players.set().dense()) {
        // A dead or dying player is skipped, and its record keeps the targets it last had.
        if (isDeadOrDying({&registry, now, player})) {
            continue;
        }
        PlayerComponent& record = players.valueOf(player);
        updateInteractionTarget(registry, player, record);
        updateExitTarget(registry, player, record);
    }
}

void updateExitTarget(Registry& registry, Entity player, PlayerComponent& record) {
    Nearest nearest{.from = bodyCentre(registry, player), .entity = std::nullopt};
    const Vector2 c = nearest.from;
    TypedStorage<ExitArea>& exits = registry.storageFor<ExitArea>();
    for (const Entity exit : exits.set().dense()) {
        const ExitArea& area = exits.valueOf(exit);
        // Edges that only touch count as apart: with the centre at x 100 and a reach of 16, an
        // area starting at x 116 is not offered.
        const bool apart = c.x + interactionReach <= area.min.x || c.y + interactionReach <= area.min.y ||
                           area.max.x <= c.x - interactionReach || area.max.y <= c.y - interactionReach;
        if (!apart) {
            // The distance is measured to the area's centre, not to its nearest edge.
            nearest.offer(exit, centreOf(Bounds{area.min, area.max}));
        }
    }
    record.exitTarget = nearest.entity;
}

} // namespace zvz
