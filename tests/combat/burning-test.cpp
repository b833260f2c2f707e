/*
 * Drives fires in a FireWorld, whose step advances the fixed clock and whose hits() journal
 * records each damage that lands, with its time and amount. burnWithDamage sets a fire on a
 * flammable entity and gives the entity an OnFire whose nextDamageAt paces the ticks. burn sets a
 * fire that only plays the burn animation. The tests check the tick cadence against invincibility,
 * other hits and a second fire, how a fire follows and ends with its entity, and the shape of the
 * fire's body.
 */
#include "actor/invincibility.hpp"
#include "fire-world.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::FireWorld;

// Tolerance of one fixed step: the tests count 50 steps as 0.5 s and 60 steps as 0.6 s.
constexpr double oneStep = 0.01;

// A 3.5 s fire on 20 health should land 1 at once, nothing at +1 s (the entity is invincible), 5
// at +2 s (the pending hit, with nothing added by the fire) and 1 at +3 s.
TEST(Burning, AFireDamagesAtOnceThenEverySecondKeepingItsCadenceThroughInvincibilityAndOtherHits) {
    FireWorld world;
    const Entity target = world.flammable({0, 0}, 20, nullptr);
    world.step();
    const double caught = world.game.fixedClock;
    burnWithDamage(world.contextOf(target), 3.5);
    world.step();
    ASSERT_EQ(world.hits().size(), 1u);
    const double first = world.hits()[0].time;
    EXPECT_NEAR(first, caught, oneStep + 1e-9) << "the first damage lands in the first step of the fire";
    EXPECT_EQ(world.hits()[0].damage, 1u);

    // Invincible across the second tick: that tick deals nothing.
    world.registry.add(target, Invincible{.until = first + 1.5, .timed = true});
    // Another hit already pending at the third tick: the fire adds nothing to it.
    const OnFire& cadence = world.registry.get<OnFire>(target);
    // Past first + 1.5 the invincibility has run out, so the hit set below is not wiped.
    world.stepUntil([&] { return world.game.fixedClock >= first + 1.9; });
    // Stops one step short of the tick at first + 2, so the damage set next lands in the same step
    // as that tick.
    world.stepUntil([&] { return world.game.fixedClock + oneStep >= cadence.nextDamageAt; });
    world.registry.get<HealthComponent>(target).pendingDamage = 5;
    world.stepUntil([&] { return world.firesOn(target).empty(); }, 400);

    ASSERT_EQ(world.hits().size(), 3u);
    EXPECT_NEAR(world.hits()[1].time - first, 2.0, oneStep + 1e-9);
    EXPECT_EQ(world.hits()[1].damage, 5u);
    EXPECT_NEAR(world.hits()[2].time - first, 3.0, oneStep + 1e-9) << "the cadence was kept";
    EXPECT_EQ(world.hits()[2].damage, 1u);
    EXPECT_NEAR(world.game.fixedClock - caught, 3.5, 2 * oneStep) << "the fire lasts its time";
    // 20 − 1 − 5 − 1 = 13.
    EXPECT_EQ(world.registry.get<HealthComponent>(target).health, 13u);
    EXPECT_TRUE(world.registry.has<OnFire>(target)) << "the cadence outlives the fire";
}

// Two 1.5 s fires, the second lit at 0.6 s, so burning lasts until 2.1 s while the ticks stay on
// the first fire's cadence.
TEST(Burning, ASecondFireBurnsBesideTheFirstWithoutASecondOnFireOrAnExtraTick) {
    FireWorld world;
    const Entity target = world.flammable({0, 0}, 20, nullptr);
    burnWithDamage(world.contextOf(target), 1.5);
    world.steps(60);
    burnWithDamage(world.contextOf(target), 1.5);
    EXPECT_EQ(world.firesOn(target).size(), 2u);
    world.stepUntil([&] { return world.firesOn(target).empty(); }, 300);
    // Ticks at 0, 1 and 2 s; the second fire added none of its own at 0.6 s.
    ASSERT_EQ(world.hits().size(), 3u);
    EXPECT_NEAR(world.hits()[1].time - world.hits()[0].time, 1.0, oneStep + 1e-9);
    EXPECT_NEAR(world.hits()[2].time - world.hits()[0].time, 2.0, oneStep + 1e-9);
}

TEST(Burning, AFireFollowsItsEntityAndEndsInTheStepItStartsDyingOrIsGone) {
    FireWorld world;
    const Entity dying = world.flammable({0, 0}, 3, nullptr);
    const Entity destroyed = world.flammable({40, 0}, 3, nullptr);
    const Entity fire = burn(world.contextOf(dying), 1.5).entity;
    const Entity damaging = burnWithDamage(world.contextOf(destroyed), 1.5).entity;
    EXPECT_EQ(world.registry.get<AnimationComponent>(fire).animation->name, "burn");
    EXPECT_FALSE(world.registry.has<OnFire>(dying)) << "a plain fire deals no damage";

    *world.registry.get<RigidBody>(dying).positionX = 24;
    world.step();
    EXPECT_EQ(world.positionOf(fire).x, 24);
    EXPECT_EQ(world.positionOf(fire).y, 0);

    // Struck down 0.5 s into the fire: both go in that step.
    world.steps(49);
    // This damage equals its 3 health, so the damage pass of the next step starts its death.
    world.registry.get<HealthComponent>(dying).pendingDamage = 3;
    destroyEntity(world.registry, destroyed);
    world.step();
    // Either the death removes the entity in that step, or the entity is still there with a
    // DeathComponent.
    EXPECT_TRUE(!world.registry.valid(dying) || world.registry.has<DeathComponent>(dying));
    EXPECT_FALSE(world.registry.valid(fire));
    EXPECT_FALSE(world.registry.valid(damaging)) << "a fire whose entity was destroyed outright ends quietly";
}

TEST(Burning, AFireIsAOneByOneFreeBodyThatNothingBumpsInto) {
    FireWorld world;
    const Entity target = world.flammable({30, -20}, 3, nullptr);
    const Entity fire = burn(world.contextOf(target), 1.5).entity;
    const RigidBody& body = world.registry.get<RigidBody>(fire);
    // The bounds are read before any step, so they come from where the fire was placed.
    const Bounds bounds = body.bounds();
    EXPECT_FLOAT_EQ(bounds.max.x - bounds.min.x, 1.0f);
    EXPECT_FLOAT_EQ(bounds.max.y - bounds.min.y, 1.0f);
    EXPECT_FLOAT_EQ((bounds.min.x + bounds.max.x) / 2, 30.0f) << "centred on what burns";
    EXPECT_FLOAT_EQ((bounds.min.y + bounds.max.y) / 2, -20.0f);
    EXPECT_FALSE(body.definition.collides);
    EXPECT_FALSE(body.definition.isStatic);
    EXPECT_TRUE(world.registry.has<NoGravity>(fire));
    EXPECT_TRUE(world.registry.has<NoAirDrag>(fire));
}

} // namespace
} // namespace zvz
