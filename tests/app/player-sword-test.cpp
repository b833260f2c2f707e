#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "combat/combat.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// The player's swings through the world step's attack and damage systems.
struct SwordWorld : test::PlayerWorld {
    Entity dummy;

    SwordWorld() {
        beforeMachines = updateAttacks;
        afterMachines = applyDamage;
        steps(5);
        // A hittable dummy right in front of the player.
        dummy = registry.create();
        registry.add(dummy, Hittable{});
        registry.add(dummy, HealthComponent{.health = 10, .maxHealth = 10});
        registry.context<PhysicsWorld>().addBody(dummy, {body().position().x + 16, body().position().y}, 1.0f,
                                                 BodyDef{rectangleShape({16, 16}), 1.1f, 0.0f, true, false});
        step();
    }
    uint32_t health() { return registry.get<HealthComponent>(dummy).health; }
    void press(GameAction action) {
        hold(action);
        step();
        release(action);
    }
};

TEST(PlayerSword, ADummyLosesOneToTheSwingOneToTheComboAndTwoToTheChargedSwing) {
    SwordWorld world;
    world.record().upgrades.hasChargeAttack = true;
    world.press(GameAction::faceLeft);
    world.steps(30);
    EXPECT_EQ(world.health(), 9u) << "each swing hits a target once";
    world.press(GameAction::faceLeft); // inside the window: the combo
    ASSERT_EQ(world.movement(), "attack_combo");
    world.stepUntil([&] { return world.movement() == "idle"; }, 200);
    EXPECT_EQ(world.health(), 8u);

    // A held press swings once (losing one more), then the full charge swings.
    world.hold(GameAction::faceLeft);
    world.steps(40);
    world.release(GameAction::faceLeft);
    world.stepUntil([&] { return world.movement() == "attack_charge"; }, 200);
    world.stepUntil([&] { return world.movement() == "idle"; }, 200);
    EXPECT_EQ(world.health(), 5u);
}

} // namespace
} // namespace zvz
