/*
 * Tests the klet monster through the shared MonsterWorld fixture. Each test spawns one sleeping
 * klet, places the player relative to the klet's centre, steps the world, and then checks the
 * klet's state, animation, sounds, components and any entities it spawned. Scripted random draws
 * fix the klet's choices: attack height, next action, hop facing and drop. A throw is detected by
 * watching `nextThrowAt` change across a step.
 */
#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/spawn-request.hpp"
#include "devices/pickups.hpp"
#include "monsters/klet.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "physics/markers.hpp"
#include "scene/entity-type-data.hpp"
#include "state-machine/dying.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace zvz {
namespace {

using test::unitDraw;

class KletTest : public testing::Test, protected test::MonsterWorld {
  protected:
    // Spawning in the constructor gives every TEST_F a fresh world holding one klet that starts
    // asleep.
    KletTest() { klet = spawn(EntityType::klet, 0); } // faces right, at x 0

    Klet& record() { return registry.get<Klet>(klet); }
    Vector2 kletCentre() { return centreOf(registry.get<RigidBody>(klet).bounds()); }
    // The player `dx` right of the klet's centre and `dy` below it.
    void playerAt(float dx, float dy = 0) {
        // The centre is read on every call, so the offset stays relative even after the klet has
        // moved.
        const Vector2 centre = kletCentre();
        placePlayer({centre.x + dx, centre.y + dy});
    }
    bool asleep() { return state(klet) == Klet::sleepState; }
    // Woken by a player `dx` ahead, then through "Spawn" (0.3 s) into idle.
    void wake(float dx) {
        playerAt(dx);
        ASSERT_TRUE(holdsWithin([&] { return state(klet) == Klet::update; }, 100));
    }
    // Game times at which a throw began.
    std::vector<double> throws;
    void stepWatchingThrows() {
        // Each throw resets `nextThrowAt` (to now + 3 s, as a later test checks), so a change
        // across one step marks a throw that began in that step.
        const double before = record().nextThrowAt;
        step();
        if (record().nextThrowAt != before) {
            throws.push_back(now());
        }
    }

    Entity klet{};
};

TEST_F(KletTest, SleepsInvincibleUntilThePlayerIsWithin125PixelsAndInSight) {
    struct Case {
        const char* what;
        float dx;
        float dy;
        bool wakes;
    };
    // The cases run in this order and stop at the first that wakes it. Being level behind the klet
    // keeps it asleep, but one pixel higher wakes it, so sight depends on height as well as
    // distance.
    const Case cases[] = {
        {"126 pixels ahead", 126, 0, false},
        {"exactly level behind it", -100, 0, false},
        {"one pixel higher behind it", -100, -1, true},
        {"exactly 125 pixels ahead", 125, 0, true},
    };
    for (const Case& c : cases) {
        playerAt(c.dx, c.dy);
        steps(3);
        EXPECT_EQ(!asleep(), c.wakes) << c.what;
        if (c.wakes) {
            break;
        }
        // Invincibility is checked only while the klet still sleeps.
        EXPECT_TRUE(registry.has<Invincible>(klet)) << c.what;
    }
    EXPECT_EQ(state(klet), Klet::spawnState);
    EXPECT_EQ(animation(klet), "Spawn");
    EXPECT_EQ(soundCount("klet-spawn.wav"), 1u);
    // Waking removes the invincibility it held while asleep.
    EXPECT_FALSE(registry.has<Invincible>(klet));
}

TEST_F(KletTest, AHitWhileAsleepDoesNoHarm) {
    step();
    ASSERT_TRUE(asleep());
    // Pending damage is applied in the next step. Health staying at its full 6 shows that the
    // sleeping klet discards the hit.
    registry.get<HealthComponent>(klet).pendingDamage = 1;
    step();
    EXPECT_EQ(registry.get<HealthComponent>(klet).health, 6u);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 0u);
}

TEST_F(KletTest, AHitWhileWakingMakesItAggressiveAndThrowsAtOnce) {
    playerAt(90);
    step();
    step();
    // Two steps at 90 pixels wake it, and it is still in its 0.3 s Spawn.
    ASSERT_EQ(state(klet), Klet::spawnState);
    ASSERT_FALSE(record().aggressive);
    registry.get<HealthComponent>(klet).pendingDamage = 1;
    step();
    EXPECT_TRUE(record().aggressive);
    // Turning aggressive also raises its speed to 300.
    EXPECT_FLOAT_EQ(record().speed, 300.0f);
    EXPECT_TRUE(record().attacking);
    EXPECT_EQ(animation(klet), "Throw");
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
}

TEST_F(KletTest, TurnsAggressiveWhenThePlayerComesWithin100PixelsAndThrowsInTheSameStep) {
    wake(101);
    // At 101 pixels the player is outside the 100-pixel aggression range, so five idle steps leave
    // it calm.
    steps(5);
    EXPECT_FALSE(record().aggressive);
    playerAt(100);
    step();
    EXPECT_TRUE(record().aggressive);
    EXPECT_EQ(animation(klet), "Throw");
    // The next throw is scheduled 3 s after this one, which proves the throw started in the same
    // step.
    EXPECT_DOUBLE_EQ(record().nextThrowAt, now() + 3.0);
}

TEST_F(KletTest, ThrowsAtMostEveryThreeSecondsAndItsRockLeaves1Point2SecondsAfterEachThrow) {
    wake(110);
    std::optional<Entity> rock;
    std::optional<double> rockAt;
    // Starting at 110 pixels and then held at 100, 450 steps must see exactly two throws 3 s apart
    // and no third.
    for (int i = 0; i < 450; ++i) {
        // The player is re-placed every step so that it stays 100 pixels ahead of the moving klet
        // and keeps it aggressive.
        playerAt(100);
        stepWatchingThrows();
        // Only the first rock and the time it appeared are kept.
        if (!rock) {
            for (const Entity entity : registry.storageFor<Projectile>().set().dense()) {
                rock = entity;
                rockAt = now();
            }
        }
    }
    ASSERT_EQ(throws.size(), 2u);
    // The 0.015 tolerance lets a throw be seen one step late.
    EXPECT_NEAR(throws[1] - throws[0], 3.0, 0.015);
    ASSERT_TRUE(rockAt);
    EXPECT_NEAR(*rockAt - throws[0], 1.2, 0.015);
    EXPECT_EQ(soundCount("klet-attack.wav"), 2u) << "one rock per throw, the second 1.2 s after the second throw";
}

TEST_F(KletTest, ItsRockBreaksOnTheGroundOnceArmed) {
    wake(100);
    playerAt(100);
    // Waits up to 200 steps for the single rock of the first throw.
    ASSERT_TRUE(holdsWithin([&] { return registry.storageFor<Projectile>().set().size() == 1; }, 200));
    const Entity rock = registry.storageFor<Projectile>().set().dense()[0];
    EXPECT_EQ(animation(rock), "Rock");
    EXPECT_EQ(registry.get<DestroyOnTouch>(rock).kind, DestroyOnTouch::Kind::player);
    const double thrownAt = now();
    Bounds last = registry.get<RigidBody>(rock).bounds();
    // The player stays far above the rock's path.
    placePlayer({-250, -120});
    while (registry.valid(rock) && now() < thrownAt + 5.0) {
        last = registry.get<RigidBody>(rock).bounds();
        step();
        // About 0.26 s after it appears, the rock arms and becomes breakable by the ground as well
        // as the player.
        if (registry.valid(rock) && now() >= thrownAt + 0.26) {
            EXPECT_EQ(registry.get<DestroyOnTouch>(rock).kind, DestroyOnTouch::Kind::playerOrGround);
        }
    }
    EXPECT_FALSE(registry.valid(rock));
    // Surviving past 1 s shows that the rock did not break as soon as it left the klet.
    EXPECT_GT(now(), thrownAt + 1.0);
    // `last` holds the bounds from before the step that removed the rock, so it sits within 8
    // pixels of the floor.
    EXPECT_GT(last.max.y, floorTop - 8.0f) << "it ended at the floor";
}

TEST_F(KletTest, StrikesAt37AndAHalfPixelsLowOrHighByACoin) {
    struct Case {
        double coin;
        const char* animation;
        double start;
        double end;
        Vector2 min;
        Vector2 max;
    };
    // Facing right, body width 16: low centre (12.8, 2), high (16.64, -8), 16 x 4.
    const Case cases[] = {
        {0.5, "AttackLow", 1.2, 1.5, {4.8f, 0.0f}, {20.8f, 4.0f}},
        {0.25, "AttackHigh", 0.92, 1.32, {8.64f, -10.0f}, {24.64f, -6.0f}},
    };
    for (const Case& c : cases) {
        // A new world per case keeps the first case's attack out of the second's count.
        test::MonsterWorld world;
        const Entity monster = world.spawn(EntityType::klet, 0);
        world.placePlayer({60, standingY});
        ASSERT_TRUE(world.holdsWithin([&] { return world.state(monster) == Klet::update; }, 100));
        const Vector2 centre = centreOf(world.registry.get<RigidBody>(monster).bounds());
        // The player is 37.5 pixels ahead at the klet's height, so the strike, not a throw, is
        // what this step makes.
        world.placePlayer({centre.x + 37.5f, centre.y});
        world.random().scripted.push_back(unitDraw(c.coin));
        world.step();
        EXPECT_EQ(world.animation(monster), c.animation);
        EXPECT_TRUE(world.registry.get<Klet>(monster).attacking);
        const auto& attacks = world.registry.storageFor<AttackComponent>().set().dense();
        ASSERT_EQ(attacks.size(), 1u) << c.animation;
        const AttackComponent& made = world.registry.get<AttackComponent>(attacks[0]);
        EXPECT_NEAR(made.start - world.now(), c.start, 1e-9);
        EXPECT_NEAR(made.end - world.now(), c.end, 1e-9);
        EXPECT_NEAR(made.areaMin.x, c.min.x, 1e-4f);
        EXPECT_NEAR(made.areaMin.y, c.min.y, 1e-4f);
        EXPECT_NEAR(made.areaMax.x, c.max.x, 1e-4f);
        EXPECT_NEAR(made.areaMax.y, c.max.y, 1e-4f);
        EXPECT_EQ(made.owner, monster);
        EXPECT_EQ(made.damage, 1u);
        EXPECT_TRUE(made.relativeToOwner && made.blockable);
        EXPECT_EQ(made.filter.kind, HitFilter::Kind::player);
    }
}

TEST_F(KletTest, DecidesByATenSidedDrawCalmOrAggressive) {
    struct Case {
        uint64_t draw;
        bool aggressive;
        StateFunction next;
    };
    // Calm, draws 0–1 hop, 2–5 stay idle and 6–9 walk. Aggressive, draw 1 still hops but 2 and 5
    // walk.
    const Case cases[] = {
        {0, false, Klet::jumpState}, {1, false, Klet::jumpState}, {2, false, Klet::update},
        {5, false, Klet::update},    {6, false, Klet::walkState}, {9, false, Klet::walkState},
        {1, true, Klet::jumpState},  {2, true, Klet::walkState},  {5, true, Klet::walkState},
    };
    wake(120);
    for (const Case& c : cases) {
        record().aggressive = c.aggressive;
        random().scripted.assign({c.draw, 0});
        // Calling decide directly tests only the choice, without a step moving the klet on.
        Klet::decide(at(klet));
        EXPECT_EQ(state(klet), c.next) << c.draw << (c.aggressive ? " aggressive" : " calm");
    }
}

TEST_F(KletTest, AKletKilledAsItLandsFromAHopStaysDead) {
    wake(120);
    // With its velocity zeroed right after the hop starts, the klet lands at once while still in
    // the jump state.
    Klet::toJump(at(klet));
    // Back on the ground at once, still in the hop, and struck down there.
    RigidBody& body = registry.get<RigidBody>(klet);
    *body.velocityX = 0;
    *body.velocityY = 0;
    // Six damage equals the full health of 6, so the hit kills. The landing must not replace the
    // death state.
    registry.get<HealthComponent>(klet).pendingDamage = 6;
    step();
    EXPECT_TRUE(registry.has<OnGround>(klet));
    EXPECT_EQ(state(klet), noopState);
    EXPECT_EQ(animation(klet), "Death");
}

TEST_F(KletTest, DiesAfterItsDeathAnimationAndDropsFromTheWeightedTable) {
    wake(120);
    registry.get<HealthComponent>(klet).pendingDamage = 6;
    // The drop's draw: 0.95 of the weights 30, 1, 1 falls on the blueberry.
    random().scripted.assign({unitDraw(0.95)});
    // One step starts dying: the death sound plays instead of the hurt sound, and a single spawn
    // request is queued for the drop.
    step();
    EXPECT_TRUE(registry.has<DeathComponent>(klet));
    EXPECT_EQ(state(klet), noopState);
    EXPECT_EQ(animation(klet), "Death");
    EXPECT_EQ(soundCount("klet-death.wav"), 1u);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 0u);
    ASSERT_EQ(registry.storageFor<SpawnComponent>().set().size(), 1u);
    const auto& request = std::get<SpawnComponent::Materialize>(
        registry.get<SpawnComponent>(registry.storageFor<SpawnComponent>().set().dense()[0]).request);
    EXPECT_EQ(static_cast<const EntityTypeData*>(request.entity.type.get())->type, EntityType::blueberry);
    // Five frames of 0.1 s.
    EXPECT_TRUE(holdsWithin([&] { return !registry.valid(klet); }, 60));
    EXPECT_EQ(registry.storageFor<ItemPickup>().set().size(), 1u);
}


// The rock leaves 16 pixels behind the klet, thrown up and forward at 225.
TEST(KletRock, LeavesSixteenPixelsBehindItThrownUpAndForward) {
    struct Case {
        const char* side;
        float dx;
        float behind;
        Vector2 velocity;
    };
    const Case cases[] = {
        {"player on the right", 99.0f, -16.0f, {69.53f, -213.99f}},
        {"player on the left", -99.0f, 16.0f, {-69.53f, -213.99f}},
    };
    for (const Case& c : cases) {
        test::MonsterWorld world;
        const Entity monster = world.spawn(EntityType::klet, 0);
        const auto playerBeside = [&] {
            const Vector2 centre = centreOf(world.registry.get<RigidBody>(monster).bounds());
            // The player is one pixel higher so it is also seen on the left, behind the klet's
            // starting facing, where a level player would not wake it.
            world.placePlayer({centre.x + c.dx, centre.y - 1.0f});
        };
        std::optional<Entity> rock;
        // The loop stops at the first rock, giving up after 400 steps.
        for (int i = 0; i < 400 && !rock; ++i) {
            playerBeside();
            world.step();
            for (const Entity entity : world.registry.storageFor<Projectile>().set().dense()) {
                rock = entity;
            }
        }
        ASSERT_TRUE(rock) << c.side;
        const Vector2 from = world.registry.get<RigidBody>(monster).position();
        const RigidBody& body = world.registry.get<RigidBody>(*rock);
        EXPECT_NEAR(body.position().x - from.x, c.behind, 1e-3f) << c.side;
        EXPECT_NEAR(body.position().y - from.y, 0.0f, 1e-3f) << c.side;
        EXPECT_NEAR(body.velocity().x, c.velocity.x, 0.05f) << c.side;
        EXPECT_NEAR(body.velocity().y, c.velocity.y, 0.05f) << c.side;
        // The rock is 14 pixels wide.
        EXPECT_FLOAT_EQ(body.bounds().max.x - body.bounds().min.x, 14.0f) << c.side;
    }
}

TEST_F(KletTest, HopsAt150PixelsPerSecondUpAndTheWayItFaces) {
    struct Case {
        uint64_t facingDraw;
        Vector2 velocity;
    };
    // The hop is 150 at 72°: 150·cos 72° ≈ 46.35 and 150·sin 72° ≈ 142.66. Draw 0 hops right and
    // draw 1 hops left.
    const Case cases[] = {{0, {46.35f, -142.66f}}, {1, {-46.35f, -142.66f}}};
    wake(120);
    for (const Case& c : cases) {
        random().scripted.assign({c.facingDraw});
        Klet::toJump(at(klet));
        const Vector2 velocity = registry.get<RigidBody>(klet).velocity();
        EXPECT_NEAR(velocity.x, c.velocity.x, 0.05f) << c.facingDraw;
        EXPECT_NEAR(velocity.y, c.velocity.y, 0.05f) << c.facingDraw;
        EXPECT_EQ(animation(klet), "Jump");
    }
}

} // namespace
} // namespace zvz
