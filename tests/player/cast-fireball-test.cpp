/*
 * Checks that pressing the face-up key casts a fireball only when the fire stone upgrade is owned
 * and no usable item is selected. After the press the player is idle, and its idle pose has been
 * started again. CastWorld adds two things to the standing test world: a count of live Fireball
 * components, and a press held for exactly one step. Each case builds a fresh world, so the count
 * starts at zero and a fireball from an earlier case cannot be counted.
 */
#include "physics/markers.hpp"
#include "player/fireball.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace zvz {
namespace {

struct CastWorld : test::StandingWorld {
    // Counts every entity that holds a Fireball, so in a fresh world after one press it reads 0 or
    // 1.
    size_t fireballs() { return registry.storageFor<Fireball>().set().size(); }
    // The key is released only after the step, so that step sees it held. The release itself is
    // never stepped here, so later checks read the state left by the cast's own step.
    void pressCast() {
        hold(GameAction::faceUp);
        step();
        release(GameAction::faceUp);
    }
};

TEST(CastFireball, WithTheFireStoneAndNoItemSelectedTheCastSendsARedFireballAheadAndIdles) {
    struct Case {
        bool hasFireBall;
        bool potionSelected;
        bool facingRight;
        size_t fireballs;
    };
    // The first two cases differ only in facing, to check the sign of the velocity. The third
    // lacks the upgrade, and the fourth has a potion selected, which takes the press away from the
    // cast.
    for (const Case c : {Case{true, false, true, 1}, Case{true, false, false, 1}, Case{false, false, true, 0},
                         Case{true, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hasFireBall << c.potionSelected << c.facingRight);
        CastWorld world;
        world.record().upgrades.hasFireBall = c.hasFireBall;
        if (c.potionSelected) {
            world.record().inventory.selectedUsableItem = UsableItem::healthPotion;
        }
        world.registry.get<HorizontalDirection>(world.player()).facingRight = c.facingRight;
        const Vector2 from = world.body().position();
        world.pressCast();
        // ASSERT rather than EXPECT, so a wrong count ends the case before the fireball storage is
        // indexed below.
        ASSERT_EQ(world.fireballs(), c.fireballs);
        EXPECT_EQ(world.movement(), "idle");
        if (c.fireballs == 0) {
            continue;
        }
        // After the count check this is the only fireball in the storage.
        const Entity fireball = world.registry.storageFor<Fireball>().set().dense()[0];
        const RigidBody& body = world.registry.get<RigidBody>(fireball);
        // Facing right gives an x speed of 100, facing left -100, and there is no vertical speed.
        EXPECT_EQ(body.velocity().x, c.facingRight ? 100.0f : -100.0f);
        EXPECT_EQ(body.velocity().y, 0.0f);
        EXPECT_EQ(body.position().x, from.x) << "cast where the player stands";
        EXPECT_EQ(body.position().y, from.y);
        // The fireball passes through bodies and is exempt from gravity and air drag.
        EXPECT_FALSE(body.definition.collides);
        EXPECT_TRUE(world.registry.has<NoGravity>(fireball));
        EXPECT_TRUE(world.registry.has<NoAirDrag>(fireball));
        const Color red = world.registry.get<Tint>(fireball).color;
        // Compares the four channels as arrays, so a failure prints the whole colour at once.
        EXPECT_EQ((std::array{red.r, red.g, red.b, red.a}), (std::array<unsigned char, 4>{230, 41, 55, 255}));
    }
}

// The cast ends whatever ground state it was made in: the player stands in
// idle at the end of that very step, its idle pose started again on the
// body and the layers.
TEST(CastFireball, TheCastReturnsThePlayerToIdleFromEveryGroundStateWithTheIdlePoseStartedAgain) {
    struct Case {
        std::optional<GameAction> held;
        std::string_view castFrom;
    };
    // Holding right brings the player into walk, holding down into duck, and holding nothing
    // leaves it idle.
    for (const Case c :
         {Case{std::nullopt, "idle"}, Case{GameAction::right, "walk"}, Case{GameAction::down, "duck"}}) {
        SCOPED_TRACE(c.castFrom);
        CastWorld world;
        world.record().upgrades.hasFireBall = true;
        if (c.held) {
            world.hold(*c.held);
        }
        // Long enough for the one-frame idle pose of the spawn to have ended.
        world.steps(20);
        ASSERT_EQ(world.movement(), c.castFrom);
        if (c.castFrom == "idle") {
            // The spawn's one-frame idle pose must have stopped, so a playing pose after the cast
            // proves the cast restarted it.
            ASSERT_FALSE(world.registry.get<AnimationComponent>(world.player()).playing);
        }

        world.pressCast();
        ASSERT_EQ(world.fireballs(), 1u);
        EXPECT_EQ(world.movement(), "idle");
        // Both the body and its arm layer must have restarted, each with its own idle animation.
        for (const Entity posed : {world.player(), world.spawned.arm}) {
            const AnimationComponent& pose = world.registry.get<AnimationComponent>(posed);
            EXPECT_EQ(pose.animation->name, posed == world.player() ? "IdleV2" : "IdleV2 Arm");
            EXPECT_TRUE(pose.playing);
            EXPECT_EQ(pose.startTime, world.clock) << "started in the step of the cast";
        }
    }
}

} // namespace
} // namespace zvz
