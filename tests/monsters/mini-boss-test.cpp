#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/draw-layer.hpp"
#include "assets/sprite.hpp"
#include "monsters/mini-boss-world.hpp"
#include "physics/markers.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using World = test::MiniBossWorld;

class MiniBossTest : public testing::Test, protected test::MiniBossWorld {
  protected:
    bool hidden(Entity entity) { return registry.has<Intangible>(entity) && registry.has<Invisible>(entity); }
    bool tinted(Color colour) {
        if (!registry.has<Tint>(boss)) {
            return false;
        }
        const Color held = registry.get<Tint>(boss).color;
        return held.r == colour.r && held.g == colour.g && held.b == colour.b && held.a == colour.a;
    }
    // A lethal hit lands in the next step.
    void strike() { registry.get<HealthComponent>(boss).pendingDamage = 1; }
};

TEST_F(MiniBossTest, SleepsInvincibleUntilThePlayerComesThenWalksOneStepAfterWaking) {
    steps(3);
    EXPECT_EQ(state(boss), MiniBoss::sleepState);
    strike();
    step();
    EXPECT_EQ(registry.get<HealthComponent>(boss).health, 1u) << "asleep, a hit does nothing";
    placePlayer({bossX + 60, standingY});
    step();
    EXPECT_EQ(state(boss), MiniBoss::spawnState);
    EXPECT_FALSE(registry.has<Invincible>(boss));
    EXPECT_EQ(soundCount("klet-spawn.wav"), 1u);
    step();
    EXPECT_EQ(state(boss), MiniBoss::walkState);
    EXPECT_EQ(record().phaseIndex, 0u);
}

// The cycle from the first walk: walk 3 s, centre 5 s then the blast's 1 s,
// walk 3 s, the corner's 8.5 s, and the walk again; the random source
// decides each walk's facing and the retreat's centre point.
TEST_F(MiniBossTest, RunsWalkCentreWalkCornerAndWalkAgainWithTheRandomSourcesChoices) {
    placePlayer({bossX + 60, standingY});
    // Facing draws of the three walks (odd faces left), and the retreat's
    // point draw (2: "bottom_center"), in the order they are drawn.
    random().scripted = {1, 0, 2, 1};
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::walkState; }, 10));
    placePlayer({-800, standingY});
    const double start = now();
    struct Seen {
        StateFunction state;
        double at;
        uint64_t phaseIndex;
        bool facingRight;
        Vector2 position;
    };
    std::vector<Seen> seen{
        {MiniBoss::walkState, 0.0, 0, registry.get<HorizontalDirection>(boss).facingRight, bossPosition()}};
    while (now() < start + 21.2) {
        step();
        if (state(boss) != seen.back().state) {
            seen.push_back({state(boss), now() - start, record().phaseIndex,
                            registry.get<HorizontalDirection>(boss).facingRight, bossPosition()});
        }
    }
    const StateFunction expected[] = {
        MiniBoss::walkState,        MiniBoss::centreState,       MiniBoss::nextPhase,
        MiniBoss::walkState,        MiniBoss::cornerWindupState, MiniBoss::cornerSettleState,
        MiniBoss::cornerSweepState, MiniBoss::sweepingState,     MiniBoss::nextPhase,
        MiniBoss::walkState};
    // How long each state lasted; every wait may end a step late on the
    // summed clock, so the lengths are checked, not the sums.
    const double lengths[] = {3.0, 5.0, 1.0, 3.0, 1.5, 1.5, 1.5, 3.0, 1.0};
    const uint64_t indexes[] = {0, 1, 1, 2, 3, 3, 3, 3, 3, 0};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].state, expected[i]) << i;
        EXPECT_EQ(seen[i].phaseIndex, indexes[i]) << i;
        if (i > 0) {
            EXPECT_NEAR(seen[i].at - seen[i - 1].at, lengths[i - 1], 0.015) << i;
        }
    }
    EXPECT_FALSE(seen[0].facingRight);
    EXPECT_TRUE(seen[3].facingRight);
    EXPECT_EQ(seen[8].position.x, World::bottomCentre.x) << "the retreat's point";
    EXPECT_EQ(seen[8].position.y, World::bottomCentre.y);
    EXPECT_FALSE(seen[9].facingRight);
    EXPECT_TRUE(random().scripted.empty());
}

TEST_F(MiniBossTest, TheCornerIsTheLeftPointNearestThePlayersHeightTiesGoingToTheEarlierKey) {
    struct Case {
        float playerY;
        Vector2 chosen;
    };
    const Case cases[] = {
        {-200, World::topLeft},    {-101, World::topLeft},     {-100, World::topLeft},
        {-99, World::topLeft2},    {-50, World::topLeft2},     {10, World::bottomLeft2},
        {11, World::bottomLeft},   {standingY, World::bottomLeft}};
    for (const Case& c : cases) {
        placePlayer({-800, c.playerY});
        const Vector2 chosen = MiniBoss::nearestLeftPoint(registry);
        EXPECT_EQ(chosen.y, c.chosen.y) << "player at " << c.playerY;
        EXPECT_EQ(chosen.x, c.chosen.x);
    }
}

TEST_F(MiniBossTest, TheRetreatTakesTheCentrePointOfAUniformDraw) {
    const Vector2 points[] = {World::topCentre, World::centre, World::bottomCentre};
    for (uint64_t draw = 0; draw < 3; ++draw) {
        random().scripted = {draw};
        EXPECT_EQ(MiniBoss::randomCentrePoint(registry).y, points[draw].y) << draw;
    }
}

TEST_F(MiniBossTest, FloatsToItsCornerWarnsOrangeThenRetreatsAndFallsWhenTheNextPhaseBegins) {
    ASSERT_TRUE(wake({-800, World::topLeft.y}));
    random().scripted = {1, 0}; // the retreat to "center", then the walk's facing
    begin(MiniBossAttack::corner);
    const double start = now();
    EXPECT_TRUE(registry.has<NoGravity>(boss));
    const Vector2 before = bossPosition();
    steps(100);
    EXPECT_NEAR(bossPosition().y, before.y, 0.5f) << "weightless through the wind-up";
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::cornerSettleState; }, 60));
    EXPECT_EQ(bossPosition().x, World::topLeft.x);
    EXPECT_EQ(bossPosition().y, World::topLeft.y);
    EXPECT_TRUE(registry.get<HorizontalDirection>(boss).facingRight);
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::cornerSweepState; }, 200));
    EXPECT_TRUE(tinted(miniBossCornerTint));
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::sweepingState; }, 200));
    EXPECT_FALSE(registry.has<Tint>(boss));
    EXPECT_NEAR(bossPosition().y, World::topLeft.y, 0.5f) << "still weightless at its corner";
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::nextPhase; }, 400));
    // Four stages of 1.5, 1.5, 1.5 and 3 s, each of which may end a step late.
    EXPECT_NEAR(now() - start, 7.5, 0.045);
    EXPECT_EQ(bossPosition().y, World::centre.y);
    steps(50);
    EXPECT_NEAR(bossPosition().y, World::centre.y, 0.5f) << "held at the point for the retreat";
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::walkState; }, 100));
    EXPECT_FALSE(registry.has<NoGravity>(boss));
    EXPECT_TRUE(holdsWithin([&] { return bossPosition().y > standingY - 1; }, 200)) << "down on the floor";
}

// The sweep is a band 560 x 32 around the boss at its corner: it hits a
// player anywhere in it, behind the boss too, once, shield or no shield.
TEST_F(MiniBossTest, TheSweepHitsAPlayerInItsBandOnceAndCannotBeBlocked) {
    struct Case {
        const char* where;
        Vector2 player;
        uint32_t hits;
    };
    const Case cases[] = {
        {"ahead in the band", {-100, standingY}, 1},
        {"behind the boss", {-312, standingY}, 1},
        {"above the band", {-100, 10}, 0},
    };
    for (const Case& c : cases) {
        World world;
        ASSERT_TRUE(world.wake(c.player)) << c.where;
        world.raiseShield();
        world.begin(MiniBossAttack::corner);
        ASSERT_TRUE(world.holdsWithin([&] { return world.state(world.boss) == MiniBoss::sweepingState; }, 500));
        const Vector2 corner = world.bossPosition();
        world.steps(310);
        EXPECT_EQ(world.playerHealthLeft(), World::playerHealth - c.hits) << c.where;
        EXPECT_EQ(world.state(world.boss), MiniBoss::nextPhase) << c.where;
        EXPECT_EQ(world.registry.storageFor<AttackComponent>().set().size(), 0u) << "the sweep is over";
        if (c.hits == 1) {
            EXPECT_NEAR(corner.y, standingY, 0.5f) << "the corner at the player's height";
        }
    }
}

TEST_F(MiniBossTest, ItsDeathRevealsTheFireStoneWhereItsBodyIs) {
    ASSERT_TRUE(wake());
    steps(20);
    ASSERT_TRUE(hidden(stone));
    const Vector2 at = bossPosition();
    strike();
    step();
    EXPECT_FALSE(registry.valid(boss)) << "no death animation: gone in the same step";
    EXPECT_FALSE(hidden(stone));
    EXPECT_NEAR(positionOf(stone).x, at.x, 1.0f);
    EXPECT_NEAR(positionOf(stone).y, at.y, 1.0f);
    EXPECT_EQ(soundCount("klet-death.wav"), 1u);
}

// A hit in the one step of the spawn state: the boss must not die through
// the shared death alone and take the stone's reveal with it.
TEST_F(MiniBossTest, AHitInItsSpawnStepRevealsTheFireStoneToo) {
    placePlayer({bossX + 60, standingY});
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::spawnState; }, 10));
    strike();
    step();
    EXPECT_FALSE(registry.valid(boss));
    EXPECT_FALSE(hidden(stone));
    EXPECT_NEAR(positionOf(stone).x, bossX, 0.5f);
}

TEST_F(MiniBossTest, KilledInItsCornerWindUpItFirstJumpsToTheCornerAndTheStoneShowsThere) {
    ASSERT_TRUE(wake({-800, World::bottomLeft2.y}));
    begin(MiniBossAttack::corner);
    steps(10);
    strike();
    step();
    EXPECT_FALSE(registry.valid(boss));
    EXPECT_EQ(positionOf(stone).x, World::bottomLeft2.x);
    EXPECT_EQ(positionOf(stone).y, World::bottomLeft2.y);
}

// A used-up device (a broken tile, an exploded wall) keeps its id and its
// draw layer but has lost its body: shown, the sprite pass would have nothing
// to draw it on.
TEST_F(MiniBossTest, ABodilessEntityCarryingTheStonesIdStaysHiddenWhenItDies) {
    destroyEntity(registry, stone);
    const Entity usedUp = registry.createWithComponent(EntityId{stoneId});
    registry.add(usedUp, DrawLayerComponent{});
    registry.add(usedUp, Invisible{});
    ASSERT_TRUE(wake());
    strike();
    step();
    EXPECT_FALSE(registry.valid(boss));
    EXPECT_TRUE(registry.has<Invisible>(usedUp));
}

TEST_F(MiniBossTest, WithoutAFireStoneInTheSceneItDiesRevealingNothing) {
    destroyEntity(registry, stone);
    ASSERT_TRUE(wake());
    strike();
    step();
    EXPECT_FALSE(registry.valid(boss));
}


// A walk's patrol force of 250 per unit mass settles, against the ground's
// drag, at 25 pixels per second the way the draw faced it.
TEST_F(MiniBossTest, WalksAt25PixelsPerSecond) {
    placePlayer({bossX + 60, standingY});
    random().scripted = {1};
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == MiniBoss::walkState; }, 10));
    placePlayer({-800, standingY});
    steps(50);
    ASSERT_EQ(state(boss), MiniBoss::walkState);
    EXPECT_NEAR(registry.get<RigidBody>(boss).velocity().x, -25.0f, 1.5f);
}

} // namespace
} // namespace zvz
