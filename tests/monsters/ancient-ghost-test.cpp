/*
 * Drives one ancient ghost through a scripted monster world and checks its floating, charging,
 * close attack, retreat, stalk, lunge, dash and recoil. The fixture spawns the ghost, queues its
 * first random draw and places it. Each test then places the player relative to the ghost's
 * current centre, queues further draws on random().scripted and steps time. After that it reads
 * back the state, the AncientGhost record, the velocity, the colour shown and the newest attack.
 * Draws must be queued before the step that consumes them, and one test also checks that the queue
 * ends empty.
 */
#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "actor/spawn-request.hpp"
#include "monsters/ancient-ghost.hpp"
#include "monsters/colour-stand-ins.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "physics/collisions.hpp"
#include "physics/contact.hpp"
#include "physics/markers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using test::unitDraw;

// A ghost floating at (-150, -60), its first float angle drawn as three
// quarters of a turn (straight up).
class AncientGhostTest : public testing::Test, protected test::MonsterWorld {
  protected:
    AncientGhostTest() {
        // All seven listed state colours are registered with test::standInColours before the
        // spawn, so shows() can compare the ghost's shown colour with any of them.
        test::standInColours(registry, {AncientGhost::floatColour, AncientGhost::chargeColour,
                                        AncientGhost::stalkColour, AncientGhost::lungeColour,
                                        AncientGhost::dashColour, AncientGhost::recoilColour,
                                        AncientGhost::retreatColour});
        ghost = spawn(EntityType::ancientGhost, 0);
        // The first float angle is taken from this draw: 0.75 gives three quarters of a turn,
        // which the first test reads back as fullTurn * 0.75.
        random().scripted = {unitDraw(0.75)};
        RigidBody& body = registry.get<RigidBody>(ghost);
        *body.positionX = -150;
        *body.positionY = -60;
        // The position is written straight into the body, so the bounds must be refreshed here;
        // otherwise centre() and playerAt() would still use the spawn place.
        body.updateBounds();
    }

    AncientGhost& record() { return registry.get<AncientGhost>(ghost); }
    Vector2 centre() { return centreOf(registry.get<RigidBody>(ghost).bounds()); }
    Vector2 velocity() { return registry.get<RigidBody>(ghost).velocity(); }
    // Offsets are measured from the ghost's centre at the moment of the call, so a player kept at
    // a fixed dx follows the ghost as it moves; dy defaults to level with it.
    void playerAt(float dx, float dy = 0) { placePlayer({centre().x + dx, centre().y + dy}); }
    bool shows(Color colour) { return test::sameColour(test::shownColour(registry, ghost), colour); }
    // Returns the last entry of the dense attack storage, or nullptr when no attack exists at all.
    const AttackComponent* lastAttack() {
        const auto& attacks = registry.storageFor<AttackComponent>().set().dense();
        return attacks.empty() ? nullptr : &registry.get<AttackComponent>(attacks.back());
    }

    Entity ghost{};
};

TEST_F(AncientGhostTest, FloatsUntilThePlayerComesWithin50ChangingDirectionEverySecond) {
    placePlayer({200, -60});
    step();
    EXPECT_EQ(state(ghost), AncientGhost::floatState);
    EXPECT_TRUE(shows(AncientGhost::floatColour));
    EXPECT_FLOAT_EQ(record().angle, fullTurn * 0.75f);
    // Enough draws of one half for the angle changes in the next 400 steps; a half draw gives
    // halfTurn, pointing left, which is where the -5 drift below comes from.
    random().scripted = {unitDraw(0.5), unitDraw(0.5), unitDraw(0.5), unitDraw(0.5)};
    steps(100);
    EXPECT_FLOAT_EQ(record().angle, halfTurn) << "a new angle after a second";
    steps(300);
    EXPECT_NEAR(velocity().x, -5.0f, 0.5f) << "drifting left at about 5 pixels per second, bobbing across";
    EXPECT_TRUE(registry.has<Flying>(ghost) && registry.has<NoGravity>(ghost) && registry.has<Collisions>(ghost));
    // 51 is just outside the reach of 50 and 45 just inside it, so these two steps pin the
    // threshold.
    playerAt(51);
    step();
    EXPECT_EQ(state(ghost), AncientGhost::floatState);
    playerAt(45);
    step();
    EXPECT_EQ(state(ghost), AncientGhost::chargeState);
    EXPECT_TRUE(shows(AncientGhost::chargeColour));
}

// With the player kept at a set distance in each state, the coins at the
// charges' ends pick the way, and each state shows its colour for its time.
TEST_F(AncientGhostTest, ItsSequenceFollowsTheCoinsAndEachStateShowsItsColour) {
    struct Expected {
        StateFunction state;
        Color colour;
        double length;
    };
    const Expected sequence[] = {
        {AncientGhost::chargeState, AncientGhost::chargeColour, 0.5},           // first charge
        {AncientGhost::closeAttackState, AncientGhost::closeAttackColour, 1.5}, // coin 1 within 50
        {AncientGhost::chargeState, AncientGhost::chargeColour, 1.5},
        {AncientGhost::retreatState, AncientGhost::retreatColour, 1.5}, // coin 0 within 50
        {AncientGhost::dashState, AncientGhost::dashColour, 3.0},       // always after a retreat
        {AncientGhost::chargeState, AncientGhost::chargeColour, 1.5},
        {AncientGhost::stalkState, AncientGhost::stalkColour, 0.01}, // coin 0 within 100; lunges at 70
        {AncientGhost::lungeState, AncientGhost::lungeColour, 1.5},
        {AncientGhost::chargeState, AncientGhost::chargeColour, 1.5},
        {AncientGhost::dashState, AncientGhost::dashColour, 3.0}, // coin 1 within 100
    };
    step(); // floating
    // Coins in the order the charges end: 1 and then 0 while the player is within 50, then 0 and 1
    // while the player is beyond 50 but within 100.
    random().scripted = {1, 0, 0, 1};
    int charges = 0;
    size_t at = 0;
    StateFunction current = state(ghost);
    double enteredAt = now();
    // 2000 steps of 0.01 s give 20 s, well over the roughly 12.5 s that the listed lengths add up
    // to before the last dash starts.
    for (int i = 0; i < 2000 && at < std::size(sequence); ++i) {
        // For the first two charges, and the close attack, retreat and dash between them, the
        // player is 40 to the right. From the third charge on it is 80 to the left, and during a
        // stalk it is 70 to the left, so the stalk becomes a lunge on its first step.
        const bool near = charges <= 2;
        const StateFunction before = state(ghost);
        // The distance is chosen from the state before the step, because that is the state that
        // reacts to it.
        playerAt(before == AncientGhost::stalkState ? -70.0f : near ? 40.0f : -80.0f);
        step();
        if (state(ghost) == current) {
            continue;
        }
        if (at > 0) {
            // A state's length is only known when the next one starts; 0.015 allows one and a half
            // steps of slack.
            EXPECT_NEAR(now() - enteredAt, sequence[at - 1].length, 0.015) << "state " << at - 1;
        }
        current = state(ghost);
        enteredAt = now();
        ASSERT_EQ(current, sequence[at].state) << "state " << at;
        EXPECT_TRUE(shows(sequence[at].colour)) << "state " << at;
        if (current == AncientGhost::chargeState) {
            ++charges;
        }
        if (current == AncientGhost::closeAttackState) {
            ASSERT_NE(lastAttack(), nullptr);
            // The close attack's window opens 0.7 s after entry and closes 1.5 s after it, when
            // the state ends. The ghost stands still throughout, and the box lies 8 to 28 along x
            // because the player, at +40, is on its right.
            EXPECT_NEAR(lastAttack()->start - now(), 0.7, 1e-9);
            EXPECT_NEAR(lastAttack()->end - now(), 1.5, 1e-9);
            EXPECT_FLOAT_EQ(lastAttack()->areaMin.x, 8.0f) << "from its right edge outwards";
            EXPECT_FLOAT_EQ(lastAttack()->areaMax.x, 28.0f);
            EXPECT_FLOAT_EQ(velocity().x, 0.0f);
        }
        if (current == AncientGhost::lungeState) {
            ASSERT_NE(lastAttack(), nullptr);
            // The lunge's box is live at once and ends at -8 along x, because the player was 70 to
            // the left when the lunge began.
            EXPECT_NEAR(lastAttack()->start, now(), 1e-9);
            EXPECT_FLOAT_EQ(lastAttack()->areaMax.x, -8.0f) << "facing left, at the player";
        }
        ++at;
    }
    EXPECT_EQ(at, std::size(sequence));
    EXPECT_TRUE(random().scripted.empty());
}

TEST_F(AncientGhostTest, ADashIntoAWallRecoilsStillForASecond) {
    step();
    playerAt(40);
    step();
    ASSERT_EQ(state(ghost), AncientGhost::chargeState);
    // The player 80 to the right, behind a wall 30 to the right.
    const Vector2 from = centre();
    placePlayer({from.x + 80, from.y});
    const Entity wall = registry.create();
    registry.context<PhysicsWorld>().collisionGroups.add(wall, "ground");
    registry.context<PhysicsWorld>().addBody(wall, {from.x + 30, from.y}, 1.0f,
                                             BodyDef{rectangleShape({8, 80}), 1.0f, 0.0f, true, true});
    random().scripted = {1};
    // Coin 1 with the player 80 away, beyond 50 but within 100, ends the charge in a dash.
    ASSERT_TRUE(holdsWithin([&] { return state(ghost) == AncientGhost::dashState; }, 60));
    const double dashed = now();
    const float dashFrom = centre().x;
    // 59 steps without horizontal movement show that the dash pushes only after its first 0.6 s.
    steps(59);
    EXPECT_NEAR(centre().x, dashFrom, 0.01f) << "no push in the first 0.6 s";
    ASSERT_TRUE(holdsWithin([&] { return state(ghost) == AncientGhost::recoilState; }, 200));
    // The wall stops the dash before its full 3 s have run.
    EXPECT_LT(now() - dashed, 3.0);
    EXPECT_TRUE(shows(AncientGhost::recoilColour));
    step();
    EXPECT_FLOAT_EQ(velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(velocity().y, 0.0f);
    // The recoil began one step, 0.01 s, before this step; from there it lasts one second before
    // the charge returns.
    const double recoiled = now() - 0.01;
    ASSERT_TRUE(holdsWithin([&] { return state(ghost) == AncientGhost::chargeState; }, 120));
    EXPECT_NEAR(now() - recoiled, 1.0, 0.015);
}

TEST_F(AncientGhostTest, AHitOnlyKnocksItBackWithoutParticles) {
    step();
    playerAt(-30, -20);
    step();
    ASSERT_EQ(state(ghost), AncientGhost::chargeState);
    const double stateEnd = record().stateEnd;
    // The pending damage is taken on the next step; the state and its stateEnd stay unchanged
    // afterwards, so a hit does not cut the charge short.
    registry.get<HealthComponent>(ghost).pendingDamage = 1;
    step();
    EXPECT_EQ(state(ghost), AncientGhost::chargeState);
    EXPECT_DOUBLE_EQ(record().stateEnd, stateEnd);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u) << "no particles";
    EXPECT_EQ(registry.get<HealthComponent>(ghost).health, 11u);
    // The player is to the left and above, yet the knock-back is purely horizontal: 80 to the
    // right.
    EXPECT_FLOAT_EQ(velocity().x, 80.0f) << "away from the player";
    EXPECT_FLOAT_EQ(velocity().y, 0.0f);
}


TEST_F(AncientGhostTest, RetreatsStraightAwayFromThePlayerPushedBy150) {
    step();
    playerAt(40);
    // The retreat is entered directly rather than through a coin; its angle is set at entry from
    // where the player stands.
    AncientGhost::toRetreat(at(ghost));
    EXPECT_FLOAT_EQ(record().angle, halfTurn) << "the player on its right: away is to the left";
    const float from = centre().x;
    steps(100);
    // The flying drag turns a push of 150 into a top speed of 75.
    EXPECT_NEAR(velocity().x, -65.0f, 4.0f);
    EXPECT_LT(centre().x, from - 30.0f);
    EXPECT_FALSE(registry.get<HorizontalDirection>(ghost).facingRight);
}

TEST_F(AncientGhostTest, StalksPushedBy100ForItsFirstHalfRisingTo200) {
    step();
    AncientGhost::toStalk(at(ghost));
    // Kept 90 ahead: near enough to stalk, too far to lunge.
    const auto stalkSteps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            playerAt(90);
            step();
            ASSERT_EQ(state(ghost), AncientGhost::stalkState);
        }
    };
    // The first 1.5 s give about 47.6, and the next 1.4 s, with the push rising, give about 81.2.
    stalkSteps(150);
    EXPECT_NEAR(velocity().x, 47.6f, 3.0f) << "a push of 100: towards a top speed of 50";
    stalkSteps(140);
    EXPECT_NEAR(velocity().x, 81.2f, 3.0f) << "the push rising towards 200";
}

// The largest contact speed of a step ends a dash: from 20 in a recoil,
// from 5 back in a charge; a touch slower than 5 leaves the dash going.
TEST_F(AncientGhostTest, ADashEndsInARecoilOrAChargeByHowHardItStruck) {
    struct Case {
        float impact;
        StateFunction next;
    };
    // The speeds sit on each side of 5 and 20, showing that both are inclusive lower bounds: 4.9
    // keeps the dash, while 5 and 20 already switch.
    const Case cases[] = {
        {4.9f, AncientGhost::dashState},   {5.0f, AncientGhost::chargeState}, {9.0f, AncientGhost::chargeState},
        {19.9f, AncientGhost::chargeState}, {20.0f, AncientGhost::recoilState}, {60.0f, AncientGhost::recoilState},
    };
    step();
    placePlayer({200, -60});
    for (const Case& c : cases) {
        AncientGhost::toDash(at(ghost));
        // The contact goes straight into the ghost's Collisions with no other body involved. The
        // case speed is carried only in velocityABefore, which the next step reads.
        Contact struck = Contact::level(ghost, {1, 0}, 0.5f);
        struck.velocityABefore = {c.impact, 0};
        registry.get<Collisions>(ghost).contacts.push_back(struck);
        step();
        EXPECT_EQ(state(ghost), c.next) << c.impact;
    }
}

TEST_F(AncientGhostTest, LungesPushedBy300AlongTheWayItAimedAtTheStart) {
    step();
    AncientGhost::toStalk(at(ghost));
    // A stalking ghost within 70 of the player lunges on the next step.
    playerAt(70);
    step();
    ASSERT_EQ(state(ghost), AncientGhost::lungeState);
    // The player moves round behind it; the lunge keeps its aim.
    placePlayer({-300, -60});
    // After 100 steps the lunge still holds its first aim to the right, although the player is now
    // far to the left.
    steps(100);
    ASSERT_EQ(state(ghost), AncientGhost::lungeState);
    // The flying drag against the push: 150 x (1 - 0.98^100).
    EXPECT_NEAR(velocity().x, 130.0f, 6.0f);
    EXPECT_NEAR(velocity().y, 0.0f, 3.0f);
}

} // namespace
} // namespace zvz
