/*
 * Checks the spawn part of a world step, which spawnStep runs in order: runSpawnRequests, then
 * runSpawners, then destroySpawnRequests. runSpawnRequests acts on SpawnComponent requests: it
 * materializes scene entities, asks for a lens beam or plays an effect. runSpawners releases
 * entities from EntitySpawner schedules. SceneHooks is set to materializeTestEntity, which turns
 * the TestKind behind a request's type into an entity with Materialized, a body and, depending on
 * kind, an EntityId and a Pickup. Tests count Materialized entities, read what each recorded, and
 * check logs for faults that must not stop the game.
 */
#include "actor/entity-spawner.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "combat-world.hpp"
#include "combat/spawn-requests.hpp"
#include "entity-world/entity-id.hpp"
#include "player/pickup.hpp"
#include "state-machine/delayed-call.hpp"
#include "support/captured-log.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace zvz {
namespace {

// What the stand-in scene module makes of a scene entity.
enum class TestKind : uint8_t { gem, plain, lost };

// Named constants so tests can pass their addresses to SceneEntityRequest::constantType;
// materializeTestEntity reads the address back as a TestKind.
const TestKind gem = TestKind::gem;
const TestKind plain = TestKind::plain;
const TestKind lost = TestKind::lost;

// Records what the scene hook was given, so tests can check that the request's position, barling
// flag and time reached it unchanged.
struct Materialized {
    static constexpr std::string_view typeName = "test.Materialized";
    TestKind kind;
    Vector2 position;
    std::optional<bool> barling;
    double now;
};

// A gem is a falling pickup with its id; a plain entity has no Pickup; a lost
// one carries no id and cannot be found again.
void materializeTestEntity(Registry& registry, const SceneEntityRequest& entity, std::optional<bool> barling,
                           double now) {
    // The request's type carries the address handed to constantType, read back here as a TestKind.
    const TestKind kind = *static_cast<const TestKind*>(entity.type.get());
    const Entity made = registry.createWithComponent(Materialized{kind, entity.position, barling, now});
    // Each made entity gets a small body, so a spawner's push-off velocity can be read from its
    // RigidBody.
    registry.context<PhysicsWorld>().addBody(made, entity.position, 1.0f,
                                             BodyDef{rectangleShape({4, 4}), 2.0f, 0.0f, false, false});
    // Without an EntityId a lost entity cannot be found by id, which drives the "Could not find
    // spawned entity" path.
    if (kind != TestKind::lost) {
        registry.add(made, EntityId{entity.id});
    }
    if (kind == TestKind::gem) {
        registry.add(made, Pickup{Pickup::Kind::smallGem, 1, nullptr});
    }
}

class SpawnTest : public testing::Test {
  protected:
    test::CombatWorld world;
    Registry& registry = world.registry;

    SpawnTest() { registry.setContext(SceneHooks{materializeTestEntity}); }

    std::vector<Entity> made() {
        const std::span<const Entity> members = registry.storageFor<Materialized>().set().dense();
        return {members.begin(), members.end()};
    }
    // A 1 x 1 body at (40, 20) carrying an EntitySpawner that releases `count` entities from
    // `spawns` spread over `over` seconds, the first due at `nextAt`.
    Entity spawner(const std::vector<const TestKind*>& spawns, uint64_t count, double over, double nextAt) {
        const Entity entity = world.body({40, 20}, {1, 1}, true);
        EntitySpawner made{{}, over, count, nextAt, 0};
        for (const TestKind* kind : spawns) {
            made.spawns.push_back(SceneEntityRequest::constantType(kind));
        }
        registry.add(entity, made);
        return entity;
    }
    // The spawn part of a world step.
    void spawnStep(double now) {
        // Only the spawn systems, not a full world step, so each test sets the time and decides
        // whether delayed calls and death removal run.
        runSpawnRequests(registry, now);
        runSpawners(registry, now);
        destroySpawnRequests(registry);
    }
};

// One step must destroy the request and make one gem at (5, 6), passing on the barling flag and
// the step time, with its id findable. A second step makes nothing more, so the request is not
// replayed.
TEST_F(SpawnTest, ARequestToMaterializeMakesItsSceneEntityOnceAndIsDestroyed) {
    const Uuid id = Uuid::random(registry);
    const Entity request = registry.createWithComponent(
        SpawnComponent::materialize({id, SceneEntityRequest::constantType(&gem), {5, 6}, {0, 0}}, true));
    spawnStep(3.0);
    EXPECT_FALSE(registry.valid(request));
    ASSERT_EQ(made().size(), 1u);
    const Materialized& gemMade = registry.get<Materialized>(made()[0]);
    EXPECT_EQ(gemMade.position.x, 5.0f);
    EXPECT_EQ(gemMade.barling, std::optional<bool>(true));
    EXPECT_EQ(gemMade.now, 3.0);
    EXPECT_EQ(findEntityByUuid(registry, id), made()[0]);
    spawnStep(3.01);
    EXPECT_EQ(made().size(), 1u);
}

TEST_F(SpawnTest, ALensBeamRequestAsksThePlayerModuleForTheBeam) {
    registry.createWithComponent(SpawnComponent::lensBeam());
    spawnStep(1.5);
    // journal().beams holds the time of each beam the player module was asked for.
    EXPECT_EQ(world.journal().beams, (std::vector<double>{1.5}));
}

TEST_F(SpawnTest, AnEffectPlaysOnceAtItsTargetMovedByTheOffsetThenGoes) {
    auto file = std::make_shared<AnimationFile>();
    Animation hit;
    hit.name = "Hit Particles";
    hit.frameDuration = 0.1f;
    hit.gridSize = {16, 16};
    // Two frames at cells (1, 0) and (2, 0) with duration scales 1 and 2. With 0.1 s frames the
    // effect lasts 0.1 + 0.2 = 0.3 s, hence the death time 1.3 below. Cell 1 times 16 gives the
    // source x range 16 to 32.
    hit.frames = {{{1, 0}, {8, 8}, 1.0f}, {{2, 0}, {8, 8}, 2.0f}};
    file->animations.push_back(hit);
    const Entity monster = world.body({30, 40}, {8, 12});
    registry.add(monster, AnimationSet{Uuid{}, file});
    registry.add(monster, AnimationComponent{.texture = Texture2D{7, 16, 16, 1, 7}});
    world.settle();
    registry.createWithComponent(SpawnComponent::effect("Hit Particles", {3, -2}, monster));
    spawnStep(1.0);

    const std::span<const Entity> sprites = registry.storageFor<TextureComponent>().set().dense();
    ASSERT_EQ(sprites.size(), 1u);
    const Entity effect = sprites[0];
    const AnimationComponent& playback = registry.get<AnimationComponent>(effect);
    EXPECT_EQ(playback.animation->name, "Hit Particles");
    EXPECT_EQ(playback.texture.id, 7u);
    EXPECT_TRUE(playback.playing);
    EXPECT_FALSE(playback.loop);
    EXPECT_NEAR(playback.nextFrameTime, 1.1, 1e-6);
    const TextureComponent& sprite = registry.get<TextureComponent>(effect);
    EXPECT_EQ(sprite.sourceMin.x, 16.0f);
    EXPECT_EQ(sprite.sourceMax.x, 32.0f);
    EXPECT_EQ(sprite.origin.x, 8.0f);
    const RigidBody& body = registry.get<RigidBody>(effect);
    // The target's position moved by the offset: 30 + 3 = 33 and 40 - 2 = 38.
    EXPECT_EQ(body.position().x, 33.0f);
    EXPECT_EQ(body.position().y, 38.0f);
    EXPECT_EQ(body.definition.collides, false);
    ASSERT_TRUE(registry.has<DeathComponent>(effect));
    EXPECT_NEAR(registry.get<DeathComponent>(effect).until, 1.3, 1e-6);
    // 1.29 is before the death time 1.3 and 1.31 is after, so only the second call removes the
    // effect.
    removeDeadEntities(registry, 1.29);
    EXPECT_TRUE(registry.valid(effect));
    removeDeadEntities(registry, 1.31);
    EXPECT_FALSE(registry.valid(effect));
}

TEST_F(SpawnTest, AnEffectWhoseTargetIsGoneIsLoggedAndSkipped) {
    const Entity target = world.body({0, 0}, {4, 4});
    registry.createWithComponent(SpawnComponent::effect("explosion", {}, target));
    // Destroying the target before the step makes the request fail. It is logged, and the request
    // is still cleared.
    destroyEntity(registry, target);
    const std::string log = test::capturedLog([&] { spawnStep(0.0); });
    EXPECT_EQ(log, "error: Could not play effect \"explosion\": its target is gone\n");
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
}

// Five releases over 2 s come 0.4 s apart from 1.0: at 1.0, 1.4, 1.8, 2.2 and 2.6. The loop runs
// 0.01 s steps from 0.90 s, running delayed calls and death removal as well, until the spawner is
// gone or 4 s is reached.
TEST_F(SpawnTest, ASpawnerReleasesOnSchedulePushedOffAndCollectableHalfASecondLater) {
    const Entity chest = spawner({&gem}, 5, 2.0, 1.0);
    world.settle();
    std::vector<double> releases;
    double now = 0.0;
    for (int step = 90; step < 400 && registry.valid(chest); ++step) {
        // Times come from the integer step count rather than a running sum, so the step times
        // themselves carry no drift.
        now = step / 100.0;
        const size_t before = made().size();
        spawnStep(now);
        runDelayedCalls(registry, now);
        if (made().size() > before) {
            releases.push_back(now);
        }
        removeDeadEntities(registry, now);
    }
    // Each in the first step at or after its due time (up to the rounding of
    // the schedule's sums).
    ASSERT_EQ(releases.size(), 5u);
    for (size_t i = 0; i < releases.size(); ++i) {
        EXPECT_GE(releases[i], 1.0 + 0.4 * double(i) - 1e-9) << i;
        EXPECT_LT(releases[i], 1.0 + 0.4 * double(i) + 0.01 + 1e-9) << i;
    }
    // Found complete, and removed, in the step after the fifth release.
    EXPECT_NEAR(now, releases.back() + 0.01, 1e-9);

    // Released at the spawner's centre and pushed off at 50 px/s between pi/4 and 3 pi/4.
    const Entity first = made()[0];
    // Released at the spawner's centre x of 40.
    EXPECT_EQ(registry.get<Materialized>(first).position.x, 40.0f);
    const Vector2 velocity = registry.get<RigidBody>(first).velocity();
    EXPECT_NEAR(std::hypot(velocity.x, velocity.y), 50.0f, 1e-3f);
    // An angle between pi/4 and 3 pi/4 means the push is upward in y and at least as large as the
    // sideways part.
    const float angle = std::atan2(velocity.y, velocity.x);
    EXPECT_GE(angle, std::numbers::pi_v<float> / 4 - 1e-5f);
    EXPECT_LT(angle, 3 * std::numbers::pi_v<float> / 4 + 1e-5f);
}

TEST_F(SpawnTest, AReleasedPickupCanBeCollectedFromHalfASecondOn) {
    // One gem due at time 0. The first step releases it without a Pickup, and a DelayedCall
    // restores the Pickup at 0.5 s and then goes away.
    spawner({&gem}, 1, 1.0, 0.0);
    world.settle();
    spawnStep(0.0);
    ASSERT_EQ(made().size(), 1u);
    const Entity released = made()[0];
    EXPECT_FALSE(registry.has<Pickup>(released));
    runDelayedCalls(registry, 0.49);
    EXPECT_FALSE(registry.has<Pickup>(released));
    runDelayedCalls(registry, 0.5);
    ASSERT_TRUE(registry.has<Pickup>(released));
    EXPECT_EQ(registry.get<Pickup>(released).amount, 1u);
    EXPECT_FALSE(registry.has<DelayedCall>(released));
}

TEST_F(SpawnTest, AReleasedPickupDestroyedWithinHalfASecondLeavesNothingBehind) {
    spawner({&gem}, 1, 1.0, 0.0);
    world.settle();
    spawnStep(0.0);
    ASSERT_EQ(made().size(), 1u);
    // An unload or a respawn takes the pickup before its delay is over: the
    // kept Pickup goes with it (the sanitizer build would see a leak).
    destroyEntity(registry, made()[0]);
    // Running the delayed calls at the due time after the destroy must leave no DelayedCall
    // storage behind.
    runDelayedCalls(registry, 0.5);
    EXPECT_TRUE(registry.storageFor<DelayedCall>().set().size() == 0u);
}

TEST_F(SpawnTest, ALateSpawnerCatchesUpOneReleasePerStep) {
    // With nextAt at -10 all four releases are overdue, yet each step releases only one: the
    // counts go 1, 2, 3, 4.
    spawner({&gem}, 4, 1.0, -10.0);
    world.settle();
    for (int step = 0; step < 4; ++step) {
        spawnStep(0.01 * step);
        EXPECT_EQ(made().size(), size_t(step + 1)) << step;
    }
}

// The empty spawner is logged and removed by the next death removal. The plain one is logged as no
// pickup, but its entity is still released with no DelayedCall; the spawner stays because its
// second release is not yet due.
TEST_F(SpawnTest, SpawnerFaultsAreLoggedAndTheGameGoesOn) {
    const Entity empty = spawner({}, 3, 1.0, 0.0);
    const Entity noPickup = spawner({&plain}, 2, 1.0, 0.0);
    world.settle();
    std::string log = test::capturedLog([&] { spawnStep(0.0); });
    EXPECT_NE(log.find("error: Spawner has nothing to spawn\n"), std::string::npos) << log;
    EXPECT_NE(log.find("is no pickup"), std::string::npos) << log;
    ASSERT_EQ(made().size(), 1u);
    // The entity without a Pickup is released as it is.
    EXPECT_FALSE(registry.has<DelayedCall>(made()[0]));
    spawnStep(0.01);
    removeDeadEntities(registry, 0.01);
    EXPECT_FALSE(registry.valid(empty));
    EXPECT_TRUE(registry.valid(noPickup));

    // An entity that cannot be found again: its line, and the spawners after
    // it wait for the next step.
    const Entity losing = spawner({&lost}, 1, 1.0, 0.0);
    const Entity waiting = spawner({&gem}, 1, 1.0, 0.0);
    world.settle();
    log = test::capturedLog([&] { spawnStep(0.02); });
    EXPECT_NE(log.find("error: Could not find spawned entity with id "), std::string::npos) << log;
    EXPECT_EQ(registry.get<EntitySpawner>(waiting).numberOfSpawned, 0u);
    spawnStep(0.03);
    EXPECT_EQ(registry.get<EntitySpawner>(waiting).numberOfSpawned, 1u);
    EXPECT_TRUE(registry.valid(losing));
}

TEST_F(SpawnTest, WithoutASceneModuleARequestIsLoggedNotFatal) {
    // Without SceneHooks the request cannot be materialized. The error names the id, and the
    // request is still cleared.
    registry.removeContext<SceneHooks>();
    const Uuid id = Uuid::random(registry);
    registry.createWithComponent(
        SpawnComponent::materialize({id, SceneEntityRequest::constantType(&gem), {}, {}}));
    const std::string log = test::capturedLog([&] { spawnStep(0.0); });
    EXPECT_EQ(log, fmt::format("error: Could not materialize spawned entity with id {}\n", id));
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
}

} // namespace
} // namespace zvz
