#include "actor/health.hpp"
#include "combat/combat.hpp"
#include "actor/death.hpp"
#include "player/player-world.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

using test::StandingWorld;

// A walk to the left, then the right key instead; damage is applied after
// the state machines, as the world step does.
struct TurningWorld : StandingWorld {
    TurningWorld() {
        afterMachines = applyDamage;
        hold(GameAction::left);
        steps(40);
    }
    // Left let go, and held down for the step of its release; then right.
    void turnRight() {
        release(GameAction::left);
        step();
        hold(GameAction::right);
    }
};

// The steps in which the body and one of its four layers face different ways,
// by their facing flags or by their sprites' flips.
std::vector<std::string> facingMismatches(TurningWorld& world, int stepNumber) {
    std::vector<std::string> found;
    Registry& registry = world.registry;
    const Entity body = world.player();
    for (const Entity layer :
         {world.spawned.arm, world.spawned.shield, world.spawned.weapon, world.spawned.lens}) {
        if (registry.get<HorizontalDirection>(layer).facingRight !=
                registry.get<HorizontalDirection>(body).facingRight ||
            registry.get<TextureComponent>(layer).flipped != registry.get<TextureComponent>(body).flipped) {
            found.push_back("step " + std::to_string(stepNumber) + ", layer " +
                            std::to_string(layer.index()));
        }
    }
    return found;
}

TEST(PlayerLayerFacing, TheLayersTurnWithTheBodyInTheStepOfTheTurnHitOrNot) {
    enum class Hit { none, inTheTurnsStep, forcedInTheNextStep };
    struct Case {
        const char* name;
        Hit hit;
    };
    const Case cases[] = {
        {"a turn alone", Hit::none},
        {"a turn in the step a hit lands", Hit::inTheTurnsStep},
        {"a turn just before a forced hurt", Hit::forcedInTheNextStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurningWorld world;
        ASSERT_FALSE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
        ASSERT_TRUE(facingMismatches(world, 0).empty());

        world.turnRight();
        if (c.hit == Hit::inTheTurnsStep) {
            world.registry.get<HealthComponent>(world.player()).pendingDamage = 1;
        }
        world.step();
        ASSERT_TRUE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
        std::vector<std::string> mismatches = facingMismatches(world, 1);
        if (c.hit == Hit::forcedInTheNextStep) {
            // The contact stage forces the hurt before the state machines run.
            Player::forceHurt(world.registry, world.clock, 0.3);
        }
        bool hurt = false;
        for (int step = 2; step <= 40; ++step) {
            world.step();
            hurt = hurt || world.movement() == "hurt";
            const std::vector<std::string> more = facingMismatches(world, step);
            mismatches.insert(mismatches.end(), more.begin(), more.end());
        }
        EXPECT_EQ(hurt, c.hit != Hit::none);
        EXPECT_EQ(world.movement(), "walk") << "back on its way once the hurt is over";
        EXPECT_EQ(mismatches, std::vector<std::string>{});
    }
}


// A hit in mid-air: the body flies on through the whole hurt, and the arm,
// shield, weapon and lens must go with it rather than hang where the hit
// found him.
TEST(PlayerLayerFacing, TheLayersFollowTheBodyThroughAHurtInMidAir) {
    StandingWorld world;
    world.afterMachines = applyDamage;
    world.hold(GameAction::faceDown);
    world.steps(12);
    world.release(GameAction::faceDown);
    world.registry.get<HealthComponent>(world.player()).pendingDamage = 1;
    world.step();
    ASSERT_EQ(world.movement(), "hurt");

    Registry& registry = world.registry;
    float moved = 0.0f;
    const float hitHeight = world.body(world.player()).position().y;
    while (world.movement() == "hurt") {
        world.step();
        const Vector2 body = world.body(world.player()).position();
        moved = std::max(moved, std::abs(body.y - hitHeight));
        for (const Entity layer : {world.spawned.arm, world.spawned.shield, world.spawned.weapon}) {
            ASSERT_EQ(world.body(layer).position().y, body.y) << "layer " << layer.index();
            ASSERT_EQ(world.body(layer).position().x, body.x) << "layer " << layer.index();
        }
        ASSERT_EQ(world.body(world.spawned.lens).position().y, body.y);
        ASSERT_FALSE(registry.has<DeathComponent>(world.player()));
    }
    EXPECT_GT(moved, 4.0f) << "the body must have moved during the hurt for this to show anything";
}

} // namespace
} // namespace zvz
