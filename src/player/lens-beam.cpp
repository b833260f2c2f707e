#include "player/lens-beam.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "physics/physics-world.hpp"
#include "player/player-sound.hpp"
#include "player/spawn-player.hpp"

#include <algorithm>

namespace zvz {
namespace {

// From the player's centre to the beam's, and from the beam's centre to its tip's.
constexpr float beamAhead = 19.0f;
constexpr float tipAhead = 8.0f;
constexpr float tipHalfSide = 4.0f;

bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The square at the front of the beam that does the touching.
Bounds tipOf(const RigidBody& beam, bool facingRight) {
    const Bounds bounds = beam.bounds();
    const Vector2 tip{(bounds.min.x + bounds.max.x) / 2 + (facingRight ? tipAhead : -tipAhead),
                      (bounds.min.y + bounds.max.y) / 2};
    return {{tip.x - tipHalfSide, tip.y - tipHalfSide}, {tip.x + tipHalfSide, tip.y + tipHalfSide}};
}

} // namespace

void LensBeam::onDestroy(const StateMachineContext& context) {
    std::vector<Entity>().swap(context.get<LensBeam>().hitEntities);
}

void spawnLensBeam(Registry& registry, double now) {
    // Only the player's focus asks for a beam; a request that outlived its
    // player makes none.
    const std::optional<Entity> player = findPlayer(registry);
    if (!player || !registry.has<RigidBody>(*player)) {
        return;
    }
    const RigidBody& body = registry.get<RigidBody>(*player);
    const bool facingRight = registry.get<HorizontalDirection>(*player).facingRight;
    const Bounds bounds = body.bounds();
    const Vector2 size{bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y};
    const Vector2 at{*body.positionX + (facingRight ? beamAhead : -beamAhead), *body.positionY};

    const Entity beam = registry.create();
    // It falls like any body but touches nothing by contact: devices ask it.
    registry.context<PhysicsWorld>().addBody(beam, at, 1.0f,
                                             BodyDef{rectangleShape(size), 1.0f, 0.0f, false, false});
    registry.add(beam, LensBeam{});
    const AnimationSet sheet = registry.get<AnimationSet>(*player);
    const Animation& animation = findAnimationOrExit(sheet, "Lens Beam");
    Player::playSound(registry, "LensBeam.wav");
    addAnimation(registry, beam, sheet, "Lens Beam", true, false, now);
    registry.add(beam, HorizontalDirection{facingRight});
    const double length =
        static_cast<double>(registry.get<AnimationComponent>(beam).speed * totalLength(animation));
    registry.add(beam, DeathComponent{.until = now + length, .hasTimer = true, .beforeDestroy = LensBeam::onDestroy});
}

bool isHitByLensBeam(Registry& registry, Entity entity) {
    if (!registry.has<RigidBody>(entity)) {
        return false;
    }
    TypedStorage<LensBeam>& beams = registry.storageFor<LensBeam>();
    const std::span<const Entity> members = beams.set().dense();
    for (auto beam = members.rbegin(); beam != members.rend(); ++beam) {
        if (!registry.has<RigidBody>(*beam) || !registry.has<HorizontalDirection>(*beam)) {
            continue;
        }
        std::vector<Entity>& tested = beams.valueOf(*beam).hitEntities;
        if (std::ranges::find(tested, entity) != tested.end()) {
            continue;
        }
        // Asked once: a beam that misses at its first asking never reports it later.
        tested.push_back(entity);
        const Bounds tip = tipOf(registry.get<RigidBody>(*beam), registry.get<HorizontalDirection>(*beam).facingRight);
        if (overlaps(tip, registry.get<RigidBody>(entity).bounds())) {
            return true;
        }
    }
    return false;
}

} // namespace zvz
