/*
 * Carries out SpawnComponent requests, each one of three kinds: a scene entity materialized
 * through SceneHooks, a one-shot effect on a frozen carrier body, or the lens beam through
 * PlayerHooks. requestEffectWhereItStands stores the target's look beside the request, so
 * playEffect can still place the effect after the target is gone. runSpawnRequests walks only the
 * requests present when it begins, and destroySpawnRequests removes every request entity.
 */
#include "combat/spawn-requests.hpp"

#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "entity-world/registry.hpp"
#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"

#include <vector>

namespace zvz {
namespace {

// A bare entity with a body that neither collides nor falls once frozen: the
// carrier of a one-shot effect.
Entity spawnEffectCarrier(Registry& registry, Vector2 position, Vector2 size) {
    const Entity entity = registry.create();
    const BodyDef definition{rectangleShape(size), 1.0f, 0.0f, false, false};
    registry.context<PhysicsWorld>().addBody(entity, position, 1.0f, definition);
    return entity;
}

// The live target's look, or none when it has no animations to play from.
std::optional<EffectLook> lookOf(Registry& registry, Entity target) {
    if (!registry.has<AnimationSet>(target)) {
        return std::nullopt;
    }
    // A target with an AnimationSet must also have a RigidBody and an AnimationComponent; the size
    // is the box's width and height, e.g. min (2,3) and max (10,7) give 8 by 4.
    const RigidBody& body = registry.get<RigidBody>(target);
    return EffectLook{.position = body.position(),
                      .size = {body.aabbMax.x - body.aabbMin.x, body.aabbMax.y - body.aabbMin.y},
                      .set = registry.get<AnimationSet>(target),
                      .texture = registry.get<AnimationComponent>(target).texture};
}

void playEffect(Registry& registry, Entity requestEntity, const SpawnComponent::Effect& request, double now) {
    std::optional<EffectLook> look;
    // A live target's look is taken now, and the stored look is used only once the target is gone;
    // a live target without animations plays nothing and logs nothing.
    if (registry.valid(request.target)) {
        look = lookOf(registry, request.target);
    } else if (registry.has<EffectLook>(requestEntity)) {
        // Gone since the request was made: it plays where the target stood.
        look = registry.get<EffectLook>(requestEntity);
    } else {
        logError("Could not play effect \"{}\": its target is gone", request.animation);
        return;
    }
    if (!look) {
        return;
    }
    const Entity effect = spawnEffectCarrier(registry, look->position, look->size);

    const Animation& animation = findAnimationOrExit(look->set, request.animation);
    const Texture2D texture = look->texture;
    constexpr float speed = 1.0f;
    // Played once at speed 1; frame 0 is due to end at now plus its length.
    registry.add(effect, AnimationComponent{.animation = &animation,
                                            .frameIndex = 0,
                                            .nextFrameTime = now + frameLength(animation, 0, speed),
                                            .startTime = now,
                                            .texture = texture,
                                            .speed = speed,
                                            .playing = true,
                                            .loop = false});
    // Frame 0's source is set at once; an animation with no frames gets a zero origin rather than
    // reading frames[0].
    const SpriteRectangle frame = frameRectangle(animation, 0);
    registry.add(effect,
                 TextureComponent{.sourceMin = frame.min,
                                  .sourceMax = frame.max,
                                  .sourceTag = 1,
                                  .hasSource = true,
                                  .origin = animation.frames.empty() ? Vector2{} : animation.frames[0].origin,
                                  .texture = texture,
                                  .flipped = false});
    // Gone once the effect has played through.
    registry.add(effect, DeathComponent{.until = now + static_cast<double>(speed * totalLength(animation)),
                                        .hasTimer = true});
    // The offset moves the body through its position pointers, e.g. a look at (100, 50) with
    // offset (0, -8) puts the effect at (100, 42).
    const RigidBody& body = registry.get<RigidBody>(effect);
    *body.positionX += request.offset.x;
    *body.positionY += request.offset.y;
}

void spawnLensBeam(Registry& registry, double now) {
    // Both the hooks and their spawnLensBeam function must be there; otherwise only an error line
    // is logged.
    if (!registry.hasContext<PlayerHooks>() || !registry.context<PlayerHooks>().spawnLensBeam) {
        logError("Could not spawn the lens beam");
        return;
    }
    registry.context<PlayerHooks>().spawnLensBeam(registry, now);
}

} // namespace

void requestEffectWhereItStands(Registry& registry, std::string_view animation, Vector2 offset, Entity target) {
    // The look is taken before the request entity exists, so it describes the target as it is now.
    std::optional<EffectLook> look = lookOf(registry, target);
    const Entity request = registry.createWithComponent(SpawnComponent::effect(animation, offset, target));
    if (look) {
        registry.add(request, std::move(*look));
    }
}

bool materializeRequested(Registry& registry, const SceneEntityRequest& entity, std::optional<bool> barling,
                          double now) {
    if (!registry.hasContext<SceneHooks>()) {
        logError("Could not materialize spawned entity with id {}", entity.id);
        return false;
    }
    registry.context<SceneHooks>().materializeEntity(registry, entity, barling, now);
    return true;
}

void runSpawnRequests(Registry& registry, double now) {
    TypedStorage<SpawnComponent>& requests = registry.storageFor<SpawnComponent>();
    // Requests that carrying out one makes wait for the next step.
    const size_t present = requests.set().size();
    // The walk stops at the count taken at entry, or sooner if a request shrinks the storage; e.g.
    // with three requests where the first adds a fourth, only positions 0 to 2 run.
    for (size_t position = 0; position < present && position < requests.set().size(); ++position) {
        // A copy: carrying it out may add requests and move the values.
        const Entity requestEntity = requests.set().dense()[position];
        const SpawnComponent request = requests.valueOf(requestEntity);
        if (const auto* made = std::get_if<SpawnComponent::Materialize>(&request.request)) {
            materializeRequested(registry, made->entity, made->barling, now);
        } else if (const auto* effect = std::get_if<SpawnComponent::Effect>(&request.request)) {
            playEffect(registry, requestEntity, *effect, now);
        } else {
            // Any other alternative is the lens beam request.
            spawnLensBeam(registry, now);
        }
    }
}

void destroySpawnRequests(Registry& registry) {
    const std::span<const Entity> members = registry.storageFor<SpawnComponent>().set().dense();
    // Copied first, since destroying entities changes the dense list.
    const std::vector<Entity> requests(members.begin(), members.end());
    for (const Entity request : requests) {
        destroyEntity(registry, request);
    }
}

} // namespace zvz
