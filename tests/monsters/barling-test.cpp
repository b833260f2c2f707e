/*
 * Checks barlings made one at a time through materializeEntity. It covers each variant's offset,
 * facing and animation row, losing a point when flagged as hurt on spawn, turning aggressive and
 * burrowing on a timed roll, coming up beside the player or in place, and striking at close range.
 * makeBarling places each one with its feet on the floor and looks it up again by the fresh id it
 * was given. The tests then place the player on the floor beside it, queue random draws, step, and
 * read its state, animation, components and the effect requests queued as SpawnComponent entities.
 */
#include "actor/attack.hpp"
#include "actor/contact-effects.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/spawn-request.hpp"
#include "monsters/barling.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "scene/entity-type-data.hpp"

#include <gtest/gtest.h>
#include <string>

namespace zvz {
namespace {

using test::unitDraw;

class BarlingTest : public testing::Test, protected test::MonsterWorld {
  protected:
    // The position whose barling body (bottom 18 below it) stands on the floor.
    static constexpr float standingBarlingY = floorTop - 18.0f;

    BarlingTest() { test::addMonsterSheets(registry); }

    // hurtOnSpawn is passed on as given, so a test can pass std::nullopt to leave the flag unset;
    // the entity is found again through the new id.
    Entity makeBarling(BarlingVariant variant, float x, std::optional<bool> hurtOnSpawn = false) {
        const Uuid id = nextSpawnId();
        materializeEntity(registry,
                          SceneEntity{id, {EntityType::barling, EntityBarling{variant}}, {x, standingBarlingY}, {1, 1}},
                          hurtOnSpawn, now());
        return *findEntityByUuid(registry, id);
    }
    // Takes the entity's rigid-body bounds; inside the class the free function must be qualified
    // with zvz::, or the call would resolve to this member.
    Vector2 centreOf(Entity entity) { return zvz::centreOf(registry.get<RigidBody>(entity).bounds()); }
    // The player standing on the floor, `dx` right of the barling's centre.
    void playerBeside(Entity barling, float dx) { placePlayer({centreOf(barling).x + dx, floorTop - 4.0f}); }
    // Only requests that hold an Effect are counted; for any other request kind get_if returns
    // null and the request is skipped.
    size_t effects(std::string_view name) {
        size_t count = 0;
        for (const Entity request : registry.storageFor<SpawnComponent>().set().dense()) {
            const auto* effect = std::get_if<SpawnComponent::Effect>(&registry.get<SpawnComponent>(request).request);
            count += effect != nullptr && effect->animation == name ? 1 : 0;
        }
        return count;
    }
};

TEST_F(BarlingTest, EachVariantStandsAtItsOffsetFacesItsWayAndUsesItsOwnRow) {
    struct Case {
        BarlingVariant variant;
        float offset;
        bool facingRight;
        const char* row;
    };
    const Case cases[] = {
        {BarlingVariant::one, -12.0f, false, "1"},
        {BarlingVariant::two, -7.0f, false, "2"},
        {BarlingVariant::three, 11.0f, true, "3"},
        {BarlingVariant::four, 8.0f, true, "4"},
    };
    placePlayer({300, -150}); // far from all of them
    for (const Case& c : cases) {
        // Each variant gets its own x from its enum value, so the four never overlap; the body
        // lands at that x plus the variant's offset.
        const Entity barling = makeBarling(c.variant, 100.0f * static_cast<float>(c.variant) - 150.0f);
        const std::string row = c.row;
        EXPECT_FLOAT_EQ(registry.get<RigidBody>(barling).position().x,
                        100.0f * static_cast<float>(c.variant) - 150.0f + c.offset)
            << row;
        EXPECT_EQ(registry.get<HorizontalDirection>(barling).facingRight, c.facingRight) << row;
        EXPECT_EQ(animation(barling), row + " Idle");
        EXPECT_EQ(registry.get<Barling>(barling).speed, 150.0f);
        // Its first step idles; its first walk (coin 0, then facing) plays its own Walk.
        random().scripted = {0, 0};
        step();
        EXPECT_EQ(state(barling), Barling::idleState) << row;
        Barling::toWalk(at(barling));
        EXPECT_EQ(animation(barling), row + " Walk");
        EXPECT_TRUE(registry.get<HorizontalDirection>(barling).facingRight) << "not the second draw's bit";
    }
}

TEST_F(BarlingTest, OneMadeHurtOnSpawnLivesOnWithTwoOfItsThreePointsWithoutAHitReaction) {
    const Entity hurt = makeBarling(BarlingVariant::one, -100, true);
    const Entity whole = makeBarling(BarlingVariant::two, 100, false);
    const Entity unflagged = makeBarling(BarlingVariant::three, 0, std::nullopt);
    step();
    EXPECT_EQ(registry.get<HealthComponent>(hurt).health, 2u);
    EXPECT_EQ(registry.get<HealthComponent>(whole).health, 3u);
    EXPECT_EQ(registry.get<HealthComponent>(unflagged).health, 3u) << "no flag counts as false";
    // The point lost on spawn makes no hurt sound and requests no hit particles, unlike a hit.
    EXPECT_EQ(soundCount("hit-hurt.wav"), 0u);
    EXPECT_EQ(effects("Hit Particles"), 0u);
}

TEST_F(BarlingTest, BurrowsOnlyWhenAggressiveRollingOnceASecondAndNotAgainWithinSixSeconds) {
    const Entity barling = makeBarling(BarlingVariant::three, 0);
    step();
    // Calm, with the player 120 away: no roll at all.
    playerBeside(barling, 120);
    // A draw low enough to pass any roll is left queued: had a calm barling rolled, the queue
    // would have shrunk.
    random().scripted = {unitDraw(0.0)};
    steps(50);
    EXPECT_FALSE(registry.get<Barling>(barling).aggressive);
    EXPECT_EQ(random().scripted.size(), 1u) << "nothing drawn";
    // Within 100 once: aggressive for good; a roll above a quarter waits a second.
    random().scripted = {unitDraw(0.5)};
    playerBeside(barling, 90);
    step();
    EXPECT_TRUE(registry.get<Barling>(barling).aggressive);
    EXPECT_EQ(registry.get<Barling>(barling).speed, 300.0f);
    // Turning aggressive schedules the first roll one second ahead instead of rolling at once.
    EXPECT_DOUBLE_EQ(registry.get<Barling>(barling).nextRootCheck, now() + 1.0);
    playerBeside(barling, 140);
    // 0.25 passes the roll, since only a draw above a quarter waits; the burrow starts at the
    // scheduled second and pushes the next roll six seconds on.
    random().scripted = {unitDraw(0.25)};
    const double rolledAt = registry.get<Barling>(barling).nextRootCheck;
    ASSERT_TRUE(holdsWithin([&] { return state(barling) == Barling::rootingState; }, 120));
    EXPECT_NEAR(now(), rolledAt, 0.015);
    EXPECT_DOUBLE_EQ(registry.get<Barling>(barling).nextRootCheck, now() + 6.0);
    EXPECT_FALSE(registry.get<DamageOnTouch>(barling).active) << "it no longer hurts by touch";
    EXPECT_EQ(animation(barling), "3 Root");
    EXPECT_EQ(effects("Root"), 1u);
    // During its Root it can still be hit; underground it cannot.
    registry.get<HealthComponent>(barling).pendingDamage = 1;
    step();
    EXPECT_EQ(registry.get<HealthComponent>(barling).health, 2u);
    ASSERT_TRUE(holdsWithin([&] { return state(barling) == Barling::rootedState; }, 60));
    EXPECT_TRUE(registry.has<Invincible>(barling));
    registry.get<HealthComponent>(barling).pendingDamage = 1;
    step();
    EXPECT_EQ(registry.get<HealthComponent>(barling).health, 2u);
    const double rootedAt = now();
    ASSERT_TRUE(holdsWithin([&] { return state(barling) == Barling::attackState; }, 320));
    // It stays underground for three seconds, then comes up in its attack state with the Uproot
    // animation and loses Invincible.
    EXPECT_NEAR(now() - rootedAt, 3.0, 0.02);
    EXPECT_FALSE(registry.has<Invincible>(barling));
    EXPECT_EQ(animation(barling), "3 Uproot");
}

// Burrowed at x 0 with the player 140 to the right, it comes up beside the
// player on the side the coin names, on the other side when the first is
// walled, and where it went down when both are.
TEST_F(BarlingTest, ComesUpBesideThePlayerOnTheOtherSideOrInPlace) {
    struct Case {
        const char* what;
        uint64_t side;
        bool wallRight;
        bool wallLeft;
        float expectedDx; // from the player's centre; none: in place
        bool inPlace;
    };
    const Case cases[] = {
        {"coin 0: right of the player", 0, false, false, 10.0f, false},
        {"coin 1: left of the player", 1, false, false, -10.0f, false},
        {"right walled: left", 0, true, false, -10.0f, false},
        {"both walled: in place", 0, true, true, 0.0f, true},
    };
    // Each case uses a fresh barling 150 further right; the walls and the barling from the case
    // before are destroyed at the end of each pass.
    float x = -250;
    for (const Case& c : cases) {
        const Entity barling = makeBarling(BarlingVariant::three, x);
        step();
        // The same x the player is placed at, captured so the expected spot can be computed from
        // it.
        const float playerX = centreOf(barling).x + 90;
        playerBeside(barling, 90);
        std::vector<Entity> walls;
        // A ground-group wall is put 10 right and/or 10 left of the player, exactly where the
        // barling would come up on that side.
        for (const auto& [wanted, dx] : {std::pair{c.wallRight, 10.0f}, std::pair{c.wallLeft, -10.0f}}) {
            if (wanted) {
                const Entity wall = registry.create();
                registry.context<PhysicsWorld>().collisionGroups.add(wall, "ground");
                registry.context<PhysicsWorld>().addBody(wall, {playerX + dx, floorTop - 8}, 1.0f,
                                                         BodyDef{rectangleShape({4, 16}), 1.0f, 0.0f, true, true});
                walls.push_back(wall);
            }
        }
        // A low first draw burrows it at once; the second draw is the coin that picks the side.
        random().scripted = {unitDraw(0.1), c.side};
        ASSERT_TRUE(holdsWithin([&] { return state(barling) == Barling::rootedState; }, 100)) << c.what;
        const Vector2 wentDown = registry.get<RigidBody>(barling).position();
        ASSERT_TRUE(holdsWithin([&] { return state(barling) == Barling::attackState; }, 320)) << c.what;
        const Vector2 cameUp = registry.get<RigidBody>(barling).position();
        // In place means the x it went down at; otherwise it must come up on the floor, with its
        // bottom at floorTop.
        if (c.inPlace) {
            EXPECT_FLOAT_EQ(cameUp.x, wentDown.x) << c.what;
        } else {
            EXPECT_FLOAT_EQ(cameUp.x, playerX + c.expectedDx) << c.what;
            EXPECT_FLOAT_EQ(registry.get<RigidBody>(barling).bounds().max.y, floorTop) << c.what;
        }
        EXPECT_EQ(effects("Uproot"), 1u) << c.what;
        step(); // the effect is played while the barling is there
        for (const Entity made : walls) {
            destroyEntity(registry, made);
        }
        // Destroying it leaves only the next case's barling to consume the queued draws.
        destroyEntity(registry, barling);
        x += 150;
    }
}

TEST_F(BarlingTest, StrikesWithinThirtySevenAndAHalfPixelsWithABoxTwelvePixelsAhead) {
    const Entity barling = makeBarling(BarlingVariant::one, 0);
    step();
    random().scripted = {unitDraw(0.9)};
    // 30 is inside the reach of 37.5, so the next step attacks and turns the barling towards the
    // player.
    playerBeside(barling, 30);
    step();
    ASSERT_EQ(state(barling), Barling::attackState);
    EXPECT_EQ(animation(barling), "1 Attack");
    EXPECT_TRUE(registry.get<HorizontalDirection>(barling).facingRight) << "turned to the player";
    ASSERT_EQ(registry.storageFor<AttackComponent>().set().size(), 1u);
    const AttackComponent& strike =
        registry.get<AttackComponent>(registry.storageFor<AttackComponent>().set().dense()[0]);
    // The box is 9 wide and 3 tall, centred 12 ahead and level with the barling; relativeToOwner
    // makes these offsets from the owner.
    EXPECT_FLOAT_EQ(strike.areaMin.x, 12.0f - 4.5f);
    EXPECT_FLOAT_EQ(strike.areaMax.x, 12.0f + 4.5f);
    EXPECT_FLOAT_EQ(strike.areaMin.y, -1.5f);
    EXPECT_FLOAT_EQ(strike.areaMax.y, 1.5f);
    // The strike lands 0.7 s after it starts and lasts until 1.2 s, so its window is half a
    // second.
    EXPECT_NEAR(strike.start - now(), 0.7, 1e-9);
    EXPECT_NEAR(strike.end - now(), 1.2, 1e-9);
    EXPECT_TRUE(strike.relativeToOwner && strike.blockable);
    EXPECT_EQ(strike.damage, 1u);
}

} // namespace
} // namespace zvz
