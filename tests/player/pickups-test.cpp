/*
 * Tests pickup collection by a standing player: each pickup is an entity with a Pickup component
 * and a small body laid over the player, and one world step runs collectPickups before the state
 * machines. The cases check that amounts stop at 999 per inventory slot, that every collected
 * pickup dies, that dying, Intangible-carrying and distant pickups are skipped, and that a
 * callback pickup runs its own function. A last case checks where the player's shield guard
 * rectangle sits when standing, facing either way, and ducking.
 */
#include "actor/invincibility.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// A standing player's world that lays pickups on the player.
struct PickupWorld : test::StandingWorld {
    // A pickup whose body overlaps the player's.
    Entity pickup(Pickup value, Vector2 offset = {0, 0}) {
        const Entity entity = registry.create();
        registry.add(entity, value);
        const Vector2 at = body().position();
        // The 4 x 10 body is centred on the player's position plus `offset`; offsets of ±2 still
        // overlap the player, and 60 does not.
        registry.context<PhysicsWorld>().addBody(entity, {at.x + offset.x, at.y + offset.y}, 1.0f,
                                                 BodyDef{rectangleShape({4, 10}), 1.1f, 0.0f, true, false});
        return entity;
    }
    // Also true for an entity already destroyed, since the dead are removed later in the same
    // step.
    bool dying(Entity entity) { return !registry.valid(entity) || registry.has<DeathComponent>(entity); }
};

Pickup gems(uint16_t amount) {
    // A small-gem pickup of `amount` with no callback.
    return {Pickup::Kind::smallGem, amount, nullptr};
}

TEST(PlayerPickups, AmountsAddUpToTheSlotsMaximumAndEveryPickupVanishes) {
    PickupWorld world;
    // 990 + 3 x 4 = 1002, capped at 999, and all three still vanish even though part of their
    // amount is lost.
    world.record().inventory.resources[0].amount = 990;
    const std::array<Entity, 3> picked{world.pickup(gems(4)), world.pickup(gems(4), {2, 0}),
                                       world.pickup(gems(4), {-2, 0})};
    world.step();
    EXPECT_EQ(world.record().inventory.resources[0].amount, 999);
    for (const Entity entity : picked) {
        EXPECT_TRUE(world.dying(entity));
    }

    // Ingredient slot 0 starts full, so the blueberry adds nothing but is still taken; the
    // raspberry's 2 go to slot 1.
    world.record().inventory.ingredients[0] = {999, 999};
    const Entity blueberry = world.pickup({Pickup::Kind::blueberry, 1, nullptr});
    const Entity raspberry = world.pickup({Pickup::Kind::raspberry, 2, nullptr});
    world.step();
    EXPECT_EQ(world.record().inventory.ingredients[0].amount, 999);
    EXPECT_EQ(world.record().inventory.ingredients[1].amount, 2);
    EXPECT_TRUE(world.dying(blueberry));
    EXPECT_TRUE(world.dying(raspberry));
}

TEST(PlayerPickups, DyingHiddenAndFarPickupsAreLeftAlone) {
    PickupWorld world;
    const Entity dying = world.pickup(gems(1));
    // A death whose timer runs far into the future keeps this pickup alive but uncollectable for
    // the whole test.
    world.registry.add(dying, DeathComponent{.until = 1e9, .hasTimer = true, .beforeDestroy = nullptr});
    // Hidden even when the Intangible is switched off: only its removal reveals it.
    const Entity hidden = world.pickup(gems(1));
    world.registry.add(hidden, Intangible{.from = 0.0, .active = false});
    const Entity far = world.pickup(gems(1), {60, 0});
    world.step();
    // None of the three was collected, and the hidden and far ones were not marked to die either.
    EXPECT_EQ(world.record().inventory.resources[0].amount, 0);
    EXPECT_FALSE(world.registry.has<DeathComponent>(hidden));
    EXPECT_FALSE(world.registry.has<DeathComponent>(far));

    world.registry.remove<Intangible>(hidden);
    world.step();
    // With the Intangible removed, the same overlap is collected on the next step.
    EXPECT_EQ(world.record().inventory.resources[0].amount, 1);
}

struct Collected {
    // The registry keys its context records by this name.
    static constexpr std::string_view typeName = "test.Collected";
    Entity pickup;
    Entity player;
};

TEST(PlayerPickups, ACallbackPickupCallsItsOwnCollect) {
    PickupWorld world;
    const Entity lens = world.pickup(
        {Pickup::Kind::callback, 0, [](Registry& registry, Entity pickup, Entity player, double) {
             registry.setContext(Collected{pickup, player});
         }});
    world.step();
    ASSERT_TRUE(world.registry.hasContext<Collected>());
    EXPECT_EQ(world.registry.context<Collected>().pickup, lens);
    EXPECT_EQ(world.registry.context<Collected>().player, world.player());
}

TEST(PlayerGuard, TheShieldSitsAheadAtChestHeightAndLowWhileDucking) {
    PickupWorld world;
    // Taken once while standing, so the ducking case is measured from the standing centre.
    const Vector2 centre = centreOf(world.body().bounds());
    struct Case {
        bool facingRight;
        bool ducking;
        Vector2 offset;
    };
    for (const Case& guard : std::vector<Case>{
             {true, false, {4.8f, -4.8f}}, {false, false, {-4.8f, -4.8f}}, {true, true, {4.8f, 9.6f}}}) {
        world.registry.get<HorizontalDirection>(world.player()).facingRight = guard.facingRight;
        if (guard.ducking) {
            world.hold(GameAction::down);
            world.steps(2);
            ASSERT_TRUE(Player::isDucking(world.registry));
        }
        const GuardRect rect = Player::guardRect(world.registry, world.player());
        EXPECT_NEAR((rect.min.x + rect.max.x) / 2, centre.x + guard.offset.x, 1e-4);
        EXPECT_NEAR((rect.min.y + rect.max.y) / 2, centre.y + guard.offset.y, 1e-4);
        EXPECT_NEAR(rect.max.x - rect.min.x, 8.0f, 1e-4);
        EXPECT_NEAR(rect.max.y - rect.min.y, 9.6f, 1e-4);
    }
}

} // namespace
} // namespace zvz
