/*
 * Tests that a bush hit by a fireball keeps blocking and showing "alive" while it burns, carries
 * exactly one fire child, and is destroyed in the step whose clock reaches bushBurnDuration after
 * the first hit. firesOn counts fire children by scanning every Offset for a parent equal to the
 * bush. A second fireball fifty steps in must leave both the burn end and the fire count
 * unchanged.
 */
#include "actor/offset.hpp"
#include "combat/burning.hpp"
#include "devices/bush.hpp"
#include "scene-device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

// Counts every entity whose Offset names `burning` as its parent. In the bush test that child is
// the fire, so the count is expected to stay at exactly one.
size_t firesOn(Registry& registry, Entity burning) {
    size_t fires = 0;
    TypedStorage<Offset>& offsets = registry.storageFor<Offset>();
    for (const Entity fire : offsets.set().dense()) {
        fires += offsets.valueOf(fire).parent == burning ? 1 : 0;
    }
    return fires;
}

TEST(Bush, AFireballBurnsItForTwoSecondsWhileItStillBlocksThenItIsGone) {
    World world;
    Registry& registry = world.registry;
    const SceneEntity made = world.sceneEntity(EntityType::bush, std::monostate{}, {40, 0});
    const Entity bush = materializeBush(registry, made, World::drawLayer, world.now());
    world.step();
    EXPECT_EQ(world.animationOf(bush), "alive");
    EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(bush, "environment"));
    const FireSettings settings = registry.get<FireSettings>(bush);
    EXPECT_TRUE(settings.stopsFireball);

    // What the fireball step does, before the state machines of a step.
    settings.onFire(world.context(bush));
    // The end is taken from the clock at the first fireball; the later call is compared against
    // this exact value.
    const double end = world.now() + bushBurnDuration;
    EXPECT_EQ(registry.get<Bush>(bush).state, BushState::burning);
    EXPECT_EQ(firesOn(registry, bush), 1u);
    world.steps(50);
    // A second fireball neither restarts nor lengthens the burning.
    settings.onFire(world.context(bush));
    EXPECT_EQ(registry.get<Bush>(bush).burnEnd, end);
    EXPECT_EQ(firesOn(registry, bush), 1u);

    double lastSolid = 0.0;
    // The 300-step cap keeps the loop finite if the bush never goes. Each step that begins with
    // the bush still valid must find it colliding and animated "alive".
    for (int step = 0; step < 300 && registry.valid(bush); ++step) {
        EXPECT_TRUE(registry.get<RigidBody>(bush).definition.collides);
        EXPECT_EQ(world.animationOf(bush), "alive") << "the fire shows the flames";
        // lastSolid holds the clock of the last step that began with the bush alive, so it must
        // lie before the end.
        lastSolid = world.now();
        world.step();
    }
    EXPECT_FALSE(registry.valid(bush));
    EXPECT_LT(lastSolid, end);
    EXPECT_GE(world.now(), end - 1e-9) << "gone in the step whose clock reaches the end";
    // Together with the line above, this allows the removal only within 0.01 after the end; the
    // 1e-9 absorbs floating-point rounding.
    EXPECT_LT(world.now(), end + 0.01 - 1e-9);
}

} // namespace
} // namespace zvz
