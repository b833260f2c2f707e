// Spawn requests and spawners, run by the world step in this order: every
// request present is carried out, the spawners release their pickups, every
// request entity is destroyed. Requests made later in the step are carried
// out in the next one.
#pragma once

#include "assets/animation-set.hpp"
#include "entity-world/entity.hpp"

#include <optional>
#include <raylib.h>
#include <string_view>

namespace zvz {

class Registry;
struct SceneEntityRequest;

// Carries out, in the request storage's order, the requests present when it
// begins: a scene entity comes alive, a one-shot effect plays on its target,
// or the lens beam appears.
void runSpawnRequests(Registry& registry, double now);

// Where a one-shot effect plays and how it looks: its target's place, size,
// animations and texture. On an effect request's entity it stands in for a
// target gone by the request's step, as a barling spawner is, destroyed in
// the step a hit bursts it.
struct EffectLook {
    static constexpr std::string_view typeName = "spawn.EffectLook";

    Vector2 position{};
    Vector2 size{};
    AnimationSet set;
    Texture2D texture{};
};

// Asks for an effect on `target` and keeps the target's look now beside the
// request, so it plays where the target stood even when the target is gone
// by then. A target without animations gets a plain request.
void requestEffectWhereItStands(Registry& registry, std::string_view animation, Vector2 offset, Entity target);

// Every spawner whose next release is due releases one entity of its first
// kind at its centre, pushed off at a random angle and collectable only
// after half a second; its schedule advances from the previous due time, so
// a late spawner catches up one release per step. A spawner found complete
// starts dying at once.
void runSpawners(Registry& registry, double now);

// Makes a scene entity come alive through the scene module; false, with an
// error line, while no scene module serves it.
bool materializeRequested(Registry& registry, const SceneEntityRequest& entity, std::optional<bool> barling,
                          double now);

// Destroys every request entity present.
void destroySpawnRequests(Registry& registry);

namespace Spawner {
// The delayed call that gives a released entity its kept Pickup back.
void releaseSpawnedRecord(Registry& registry, Entity entity, void* record);
} // namespace Spawner

} // namespace zvz
