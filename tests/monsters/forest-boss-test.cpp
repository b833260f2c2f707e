/*
 * Exercises the forest boss fight end to end in the headless arena world, one behaviour per test.
 * ForestBossTest adds timing helpers on top of the world's stepping: run turns seconds into a step
 * count at 100 steps a second, and secondsUntil measures the game time a condition took. Tests set
 * up a case by moving the player, striking orbs, writing pending damage or health directly, and
 * scripting the random queue. They then step the world and read back the boss record, state names,
 * positions, health and the states of the arena's devices found by their scene ids. The boss
 * entity and its record are shared by every helper, so a helper's effect shows only after the
 * world steps.
 */
#include "actor/attack.hpp"
#include "actor/contact-effects.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "devices/door.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/toggle.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/forest-boss-world.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/physics-world.hpp"
#include "player/player-component.hpp"
#include "state-machine/dying.hpp"
#include "support/captured-log.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace zvz {
namespace {

using test::ForestBossWorld;
namespace arena = test::arena;

// run and secondsUntil both use this rate: run(2.5) rounds 2.5 × 100 to 250 steps, and a 60 s
// limit becomes 6000 steps.
constexpr int stepsPerSecond = 100;

class ForestBossTest : public testing::Test, protected ForestBossWorld {
  protected:
    // Seconds of world steps.
    void run(double seconds) { steps(static_cast<int>(std::lround(seconds * stepsPerSecond))); }
    // Steps until `done` holds; the game time that took.
    template <class Done> double secondsUntil(Done done, double limit = 60.0) {
        // Reads the clock before stepping, so the result is the game time the condition took, not
        // the time since the world was made.
        const double from = now();
        // stepUntil stops at the limit even if `done` never holds, so a caller that needs the
        // condition must check it again.
        stepUntil(done, static_cast<int>(limit * stepsPerSecond));
        return now() - from;
    }

    // A minion made as a spawn request makes one, standing on the floor at x.
    Entity minion(float x) {
        // A draw of 0 goes to the front of the scripted queue, ahead of any draws a test queued
        // earlier, so it is the first one taken.
        random().scripted.push_front(0);
        // A fresh id is made so the entity can be found again after materialising, because
        // materializeEntity is not used here for its return value.
        const Uuid id = Uuid::random(registry);
        materializeEntity(registry,
                          SceneEntity{id, {EntityType::forestBossSpawn, {}}, {x, arena::floorTop - 17}, {0, 0}},
                          std::nullopt, now());
        // Dereferenced without a check: the minion made just above is expected to exist.
        return *findEntityByUuid(registry, id);
    }
    // Counts every ForestBossSpawn entity, whatever its state, so leaping, walking and waiting
    // minions all count.
    size_t minions() { return registry.storageFor<ForestBossSpawn>().set().size(); }

    // Every orb struck at once: the boss loses one point and, a step later,
    // starts pushing the player away.
    void killOrbs() {
        // All the strikes land before any step, so the orbs die in the same step. The test on two
        // orbs shows that deaths in one step cost the boss one point in total.
        for (size_t slot = 0; slot < forestBossOrbCount; ++slot) {
            strike(slot);
        }
        // An ASSERT in a void helper returns only from the helper, so a failure here is recorded
        // but the calling test keeps running. The 5-step limit allows for the one-step delay
        // before the push starts.
        ASSERT_TRUE(holdsWithin([&] { return state(boss) == ForestBoss::initiateRegeneratingState; }, 5));
    }
    // From "initiateRegenerating": the player stands between the far box and
    // the boss and is pushed into the box.
    void pushIntoFarBox() {
        // 130 pixels left of the boss puts the player between the far box and the boss. The push
        // then carries the player into the box within the 200 steps allowed.
        playerTo(arena::bossAt.x - 130);
        // About 2 s at 100 steps a second.
        ASSERT_TRUE(holdsWithin([&] { return state(boss) == ForestBoss::regeneratingState; }, 200));
    }
    // The player's centre in the near box, 184 pixels left of the boss.
    void playerToNearBox() { playerTo(arena::bossAt.x - 184); }

    // Each device is found by its scene id and read through its component, so the id must name an
    // entity that has that component.
    DoorState door(std::string_view id) { return registry.get<DoorDevice>(byId(id)).state; }
    ExtendingBlockZState block(std::string_view id) { return registry.get<ExtendingBlockZ>(byId(id)).state; }
    ToggleState toggle(std::string_view id) { return registry.get<ToggleDevice>(byId(id)).state; }
    // Reads whether the controller's "default" state machine is enabled. A disabled minion
    // controller spawns no waves.
    bool enabled(Entity controller) { return StateMachine::get(at(controller), "default")->enabled; }
};

// With the player left at the start, 20 steps are not enough to wake the boss. The fight begins
// only once enterArena walks the player through the arena's mouth.
TEST_F(ForestBossTest, WaitsForItsArenaThenFightsWithItsControllersSwitchedOn) {
    steps(20);
    EXPECT_EQ(state(boss), ForestBoss::waitForArena);
    EXPECT_EQ(state(record().minionController), ForestBoss::minionControllerInitial);
    EXPECT_EQ(state(record().projectileController), ForestBoss::projectileControllerInitial);

    enterArena();
    EXPECT_EQ(state(boss), ForestBoss::activeState);
    // The controllers leave their initial states only on the step after the boss turns active.
    step();
    EXPECT_EQ(state(record().minionController), ForestBoss::minionControllerCooldown);
    EXPECT_EQ(state(record().projectileController), ForestBoss::projectileControllerCooldown);
    EXPECT_TRUE(enabled(record().minionController));
    EXPECT_FALSE(registry.has<Hittable>(boss)) << "only a stunned boss can be hit";
    EXPECT_FALSE(registry.get<HorizontalDirection>(boss).facingRight) << "it faces the player on its left";
}

// After 5 s the orbs have gone a quarter turn. Each orb is 42 pixels from the boss at base angle
// plus turn, with bases of 2π/3, 4π/3 and 2π as floats.
TEST_F(ForestBossTest, OrbsCircleTheBossTwentySecondsATurnHundredAndTwentyDegreesApart) {
    run(5.0);
    // The turn is the time since the boss record was made over the 20 s period, times 2π. For
    // example, 5 s gives π/2.
    const double turn = (now() - record().createdAt) / 20.0 * 2.0 * std::numbers::pi;
    const Vector2 bossAt = positionOf(boss);
    const float bases[] = {2.0943952f, 4.1887903f, 6.2831855f};
    for (size_t slot = 0; slot < forestBossOrbCount; ++slot) {
        const auto angle = static_cast<float>(bases[slot] + turn);
        const Vector2 at = positionOf(orb(slot));
        EXPECT_NEAR(at.x, bossAt.x + 42.0f * std::cos(angle), 1e-3f) << "orb " << slot;
        EXPECT_NEAR(at.y, bossAt.y + 42.0f * std::sin(angle), 1e-3f) << "orb " << slot;
        EXPECT_EQ(registry.get<Tint>(orb(slot)).color.r, 255);
    }
    EXPECT_FALSE(record().orbAttackActive) << "no attack while more than one orb lives";
}

// The boss starts at 6 points: two orbs dying in one step leave 5, not 4.
TEST_F(ForestBossTest, TwoOrbsDyingInOneStepCostOnePointAndTheLastOrbAttacksAlone) {
    steps(2);
    strike(0);
    strike(1);
    steps(2);
    EXPECT_EQ(bossHealth().health, 5u) << "the second death finds the first one's damage pending";
    for (const size_t slot : {0, 1}) {
        EXPECT_EQ(state(orb(slot)), ForestBoss::orbDead);
        // A dead orb is tinted grey with red 130, against 255 for a living orange orb.
        EXPECT_EQ(registry.get<Tint>(orb(slot)).color.r, 130) << "grey";
        EXPECT_FALSE(registry.get<DamageOnTouch>(orb(slot)).active);
        EXPECT_TRUE(registry.valid(orb(slot))) << "a dead orb stays";
    }

    // The first attack comes 9 s after the set-up: 2 s approach, 2 s aim,
    // a dash of at most 200 pixels at 300 a second, 2 s linger, 2 s back.
    secondsUntil([&] { return record().orbAttackActive; });
    // The 0.011 s tolerance is one step of 0.01 s plus rounding.
    EXPECT_NEAR(now() - record().createdAt, 9.0, 0.011);
    // The only orb left alive, slot 2, makes the attack.
    EXPECT_EQ(record().attackingOrb, 2u);
    EXPECT_EQ(state(orb(2)), ForestBoss::orbApproach);
    EXPECT_NEAR(secondsUntil([&] { return state(orb(2)) == ForestBoss::orbAim; }), 2.0, 0.011);
    EXPECT_EQ(positionOf(orb(2)).x, arena::orbPoints[2].x);
    EXPECT_EQ(positionOf(orb(2)).y, arena::orbPoints[2].y);
    EXPECT_NEAR(secondsUntil([&] { return state(orb(2)) == ForestBoss::orbDash; }), 2.0, 0.011);
    const Vector2 from = arena::orbPoints[2];
    const Vector2 target = record().orbDashTarget;
    // The dash target is capped at 200 pixels from the orb's start point because the player stands
    // farther away than that.
    EXPECT_NEAR(std::hypot(target.x - from.x, target.y - from.y), 200.0f, 1e-3f) << "the player is farther";
    // A 200-pixel dash at 300 pixels a second takes 0.667 s.
    EXPECT_NEAR(secondsUntil([&] { return state(orb(2)) == ForestBoss::orbLinger; }), 200.0 / 300.0, 0.011);
    EXPECT_EQ(positionOf(orb(2)).x, target.x);
    EXPECT_NEAR(secondsUntil([&] { return state(orb(2)) == ForestBoss::orbReturn; }), 2.0, 0.011);
    EXPECT_NEAR(secondsUntil([&] { return state(orb(2)) == ForestBoss::orbOrbit; }), 2.0, 0.011);
    EXPECT_FALSE(record().orbAttackActive);
    // The next attack is due 6 s after the orb is back in its orbit.
    EXPECT_NEAR(record().nextOrbAttackAt - now(), 6.0, 1e-9);
}

// No orb is struck here, yet an attack comes: in the low health phase any of the three living orbs
// can attack. The scripted draw of 1 picks slot 1, and the approach and aim take 1 s and 1.5 s
// instead of 2 s each.
TEST_F(ForestBossTest, InTheLowHealthPhaseAnyLivingOrbAttacksAndSooner) {
    record().lowHealthPhase = true;
    random().scripted.push_back(1);
    secondsUntil([&] { return record().orbAttackActive; });
    EXPECT_EQ(record().attackingOrb, 1u) << "the drawn one of three";
    EXPECT_NEAR(secondsUntil([&] { return state(orb(1)) == ForestBoss::orbAim; }), 1.0, 0.011);
    EXPECT_NEAR(secondsUntil([&] { return state(orb(1)) == ForestBoss::orbDash; }), 1.5, 0.011);
}

// Killing the orb mid-aim ends the attack at once. The 6 s wait to the next attack counts from
// that kill, not from a finished attack.
TEST_F(ForestBossTest, KillingTheAttackingOrbEndsTheAttack) {
    steps(2);
    strike(0);
    strike(1);
    // The 1500-step limit covers the 9 s until the first attack plus the 2 s approach.
    stepUntil([&] { return state(orb(2)) == ForestBoss::orbAim; }, 1500);
    strike(2);
    step();
    EXPECT_EQ(state(orb(2)), ForestBoss::orbDead);
    EXPECT_FALSE(record().orbAttackActive);
    EXPECT_NEAR(record().nextOrbAttackAt - now(), 6.0, 1e-9);
}

// The minion is placed before the orbs die, so it is there to be eaten during the regeneration.
TEST_F(ForestBossTest, ARegenerationRunsThirtyNineSecondsThenTheBossWaitsInTheNearBox) {
    enterArena();
    minion(-600);
    killOrbs();
    // The boss starts at 6 points; all three orbs dying in one step cost one point, leaving 5.
    EXPECT_EQ(bossHealth().health, 5u);
    EXPECT_TRUE(playerHurt()) << "held in hurt while pushed";
    EXPECT_FALSE(enabled(record().minionController));
    pushIntoFarBox();
    const double started = now();
    EXPECT_FALSE(playerHurt()) << "let go in the far box";
    // Two steps let the doors react to the regeneration's start before they are read.
    steps(2);
    EXPECT_EQ(door(arena::entryDoorId), DoorState::closed);
    EXPECT_EQ(door(arena::chestDoorId), DoorState::open);

    run(3.0);
    // Eating one minion restores one point, taking the boss from 5 back to 6.
    EXPECT_EQ(bossHealth().health, 6u) << "a minion eaten 3 s in";
    EXPECT_EQ(minions(), 0u);

    const Entity mover = byId(arena::thrownMoverId);
    // The 4000-step limit gives 40 s, just over the 39 s regeneration.
    stepUntil([&] { return state(boss) == ForestBoss::exitRegToActiveState; }, 4000);
    EXPECT_NEAR(now() - started, 39.0, 0.011);
    EXPECT_LT(registry.get<RigidBody>(mover).velocity().x, -1000.0f) << "thrown out of the arena";
    steps(2);
    EXPECT_EQ(door(arena::entryDoorId), DoorState::open);
    EXPECT_EQ(block(arena::stepAId), ExtendingBlockZState::extended);
    EXPECT_EQ(block(arena::stepBId), ExtendingBlockZState::extended);

    // After the regeneration the boss stays in its exit state for as long as the player is outside
    // the near box.
    run(1.0);
    EXPECT_EQ(state(boss), ForestBoss::exitRegToActiveState) << "the player is not in the near box yet";
    // The toggle's state before the boss returns is kept, because the check is only that it
    // changed.
    const ToggleState bobbed = toggle(arena::bobbedToggleId);
    playerToNearBox();
    step();
    EXPECT_EQ(state(boss), ForestBoss::activeState);
    EXPECT_EQ(state(orb(0)), ForestBoss::orbRevive);
    steps(2);
    EXPECT_EQ(door(arena::chestDoorId), DoorState::closed);
    EXPECT_EQ(block(arena::stepAId), ExtendingBlockZState::retracted);
    EXPECT_NE(toggle(arena::bobbedToggleId), bobbed) << "pressed as the boss returns to the fight";
    // A reviving orb is invincible; the run of 3 s brings it back to its orbit, orange again and
    // vulnerable.
    EXPECT_TRUE(registry.has<Invincible>(orb(0)));
    run(3.0);
    EXPECT_EQ(state(orb(0)), ForestBoss::orbOrbit);
    EXPECT_EQ(registry.get<Tint>(orb(0)).color.r, 255) << "orange and harmful again";
    EXPECT_FALSE(registry.has<Invincible>(orb(0)));
}

// Dead and gliding back it is harmless; once in its orbit again, its touch
// hurts as it did before it died.
TEST_F(ForestBossTest, ARevivedOrbHurtsOnTouchAgainOnceBackInItsOrbit) {
    // Health below the 1000 the fixture gave means the touch hurt. A hurt is never undone, so only
    // the last call in the test may return true.
    const auto touchOrb = [&] {
        placePlayer(centre(orb(0)));
        step();
        return health(game.player).health < 1000;
    };
    steps(2);
    strike(0);
    step();
    ASSERT_EQ(state(orb(0)), ForestBoss::orbDead);
    EXPECT_FALSE(touchOrb()) << "a dead orb";

    // Called directly on the boss, without a regeneration, to start the revive.
    ForestBoss::reviveOrbs(at(boss));
    step();
    ASSERT_EQ(state(orb(0)), ForestBoss::orbRevive);
    EXPECT_FALSE(touchOrb()) << "gliding back";
    // Up to 310 steps covers the roughly 3 s glide back to the orbit.
    ASSERT_TRUE(holdsWithin([&] { return state(orb(0)) == ForestBoss::orbOrbit; }, 310));
    EXPECT_TRUE(touchOrb()) << "back in its orbit";
}

// A maximum of 40 keeps the boss alive through the boulder's 10 points, so it is stunned instead
// of killed.
TEST_F(ForestBossTest, ABoulderStunsABossThatSurvivesItAndShortensItsNextRegeneration) {
    bossHealth().maxHealth = 40;
    bossHealth().health = 40;
    enterArena();
    killOrbs();
    pushIntoFarBox();
    // The boulder chest, pressed; its boulder moved over the boss.
    sendSignal(registry.get<DeviceComponent>(byId(arena::chestId)), at(byId(arena::chestId)), SignalKind::press);
    ASSERT_TRUE(holdsWithin([&] { return record().boulder.has_value(); }, 5));
    RigidBody& boulder = registry.get<RigidBody>(*record().boulder);
    *boulder.positionX = arena::bossAt.x;
    ASSERT_TRUE(holdsWithin([&] { return state(boss) == ForestBoss::initiateStunnedState; }, 300));
    // 40 less 1 for the orbs and 10 for the boulder leaves 29.
    EXPECT_EQ(bossHealth().health, 29u) << "the orbs' point and the boulder's 10";

    playerToNearBox();
    step();
    EXPECT_EQ(state(boss), ForestBoss::stunnedState);
    EXPECT_TRUE(registry.has<Hittable>(boss));
    // While stunned the boss can be hit and takes six times the damage. Both end when the 10 s
    // stun does.
    EXPECT_EQ(bossHealth().damageMultiplier, 6.0f);
    EXPECT_EQ(record().healthAtStun, 29u);
    const double stunned = now();
    stepUntil([&] { return state(boss) == ForestBoss::activeState; }, 1100);
    EXPECT_NEAR(now() - stunned, 10.0, 0.011);
    EXPECT_FALSE(registry.has<Hittable>(boss));
    EXPECT_EQ(bossHealth().damageMultiplier, 1.0f);

    // The revive takes about 3 s, so after 3.1 s the orbs are in their orbit and can be struck
    // again.
    run(3.1); // the revived orbs back in their orbit
    killOrbs();
    pushIntoFarBox();
    const double started = now();
    stepUntil([&] { return state(boss) == ForestBoss::exitRegToActiveState; }, 2000);
    // After a stun the next regeneration takes 13 s instead of 39.
    EXPECT_NEAR(now() - started, 13.0, 0.011);
}

// At 3 points the boss enters its low health phase and eats all four minions at once. 3 + 4 = 7 is
// capped at the maximum of 6.
TEST_F(ForestBossTest, AtThreePointsItEatsEveryMinionAtOnceThenOneEveryThreeSeconds) {
    enterArena();
    for (const float x : {-600.0f, -580.0f, -560.0f, -540.0f}) {
        minion(x);
    }
    bossHealth().health = 3;
    step();
    EXPECT_TRUE(record().lowHealthPhase);
    EXPECT_EQ(bossHealth().health, 6u) << "four eaten, never above the maximum";
    step();
    // The eaten minions are gone only a step after they were eaten.
    EXPECT_EQ(minions(), 0u);

    // From then on one minion every 3 s, the first when the set-up said.
    bossHealth().health = 2;
    // Health is set to 2 so the next minion eaten shows as a rise to 3.
    minion(-600);
    const double due = record().nextMinionConsumeAt;
    // Steps until the consume time moves, which marks the eating; the limit is 10 s.
    stepUntil([&] { return record().nextMinionConsumeAt != due; }, 1000);
    EXPECT_NEAR(now(), due, 0.011);
    EXPECT_EQ(bossHealth().health, 3u);
    EXPECT_NEAR(record().nextMinionConsumeAt - now(), 3.0, 1e-9);
}

// With 2 points of damage pending, eating a minion cancels one pending point instead of healing.
// Health stays at its full 6.
TEST_F(ForestBossTest, AMinionEatenWhileDamageIsPendingCancelsOnePointOfIt) {
    bossHealth().pendingDamage = 2;
    ForestBoss::consumeMinion(at(boss), minion(-600));
    EXPECT_EQ(bossHealth().pendingDamage, 1u);
    EXPECT_EQ(bossHealth().health, 6u);
}

TEST_F(ForestBossTest, ItsDeathSetsTheFlagOpensTheWayOutAndKillsTheOrbsAndTheBobbedDevice) {
    enterArena();
    // Six points of pending damage take the boss from its full 6 to 0 in the next step.
    bossHealth().pendingDamage = 6;
    step();
    EXPECT_EQ(state(boss), ForestBoss::deadState);
    EXPECT_TRUE(registry.get<PlayerComponent>(game.player).progression.defeatedForestBoss);
    const Entity orbs[] = {orb(0), orb(1), orb(2)};
    const Entity bobbed = byId(arena::bobbedToggleId);
    EXPECT_FALSE(enabled(record().minionController));
    // Three steps let the orbs be destroyed and the devices react to the death.
    steps(3);
    for (const Entity gone : orbs) {
        EXPECT_FALSE(registry.valid(gone));
    }
    // The bobbed device is killed but not destroyed: it keeps its entity with a DeathComponent.
    EXPECT_TRUE(registry.has<DeathComponent>(bobbed)) << "a device that dies stays, frozen";
    EXPECT_EQ(toggle(arena::exitToggleId), ToggleState::on);
    EXPECT_NE(registry.get<FogOfWar>(byId(arena::exitFogId)).state, FogOfWarState::idle);
    // The exit door opens over several steps; up to 1 s is allowed.
    stepUntil([&] { return door(arena::exitDoorId) == DoorState::open; }, 100);
    EXPECT_EQ(door(arena::exitDoorId), DoorState::open);
    run(1.0);
    EXPECT_FALSE(registry.valid(boss)) << "gone once its death has played";
}

// A boss that dies while it pushes the player away (a boulder in flight as
// the last orb fell) still reaches "dead", and the player is let go.
TEST_F(ForestBossTest, ADeathWhileThePlayerIsPushedAwayStillEndsTheFight) {
    // The death comes while the boss is pushing the player away, so the push must release the
    // player.
    enterArena();
    killOrbs();
    ASSERT_TRUE(playerHurt());
    // Ten points is more than the boss has left, so it dies in this one step.
    bossHealth().pendingDamage = 10;
    step();
    EXPECT_EQ(state(boss), ForestBoss::deadState);
    EXPECT_TRUE(registry.get<PlayerComponent>(game.player).progression.defeatedForestBoss);
    EXPECT_FALSE(playerHurt()) << "not held in hurt for ever";
    steps(3);
    EXPECT_EQ(toggle(arena::exitToggleId), ToggleState::on);
}

// Eleven minions, 8 pixels apart, sit at the limit that still allows a wave.
TEST_F(ForestBossTest, MinionWavesOfThreeComeEverySixSecondsWhileAtMostElevenLive) {
    enterArena();
    for (int i = 0; i < 11; ++i) {
        minion(-600.0f + 8.0f * static_cast<float>(i));
    }
    const double from = now();
    // Up to 8 s is allowed for the 6 s from cooldown to the wave.
    stepUntil([&] { return minions() > 11; }, 800);
    // 5 s of cooldown and 1 s of warning; the requests of the spawn step
    // come alive a step later.
    EXPECT_NEAR(now() - from, 6.0, 0.05);
    // Eleven plus a wave of three makes 14.
    EXPECT_EQ(minions(), 14u) << "eleven alive still let a wave come";
    run(10.0);
    // With 14 alive, the 10 s run would have allowed a wave had one been due, and none comes.
    EXPECT_EQ(minions(), 14u) << "no wave while twelve or more live";
}

// The player is moved to the boss's right only once the controller is in its fire state. The
// shot's +100 x velocity shows the facing was read when the shot was fired.
TEST_F(ForestBossTest, AShotFliesTheWayTheBossFacesWhenItIsFired) {
    enterArena();
    stepUntil([&] { return state(record().projectileController) == ForestBoss::projectileControllerFire; }, 400);
    playerTo(arena::bossAt.x + 150.0f);
    // Up to 5 steps for the shot to appear.
    stepUntil([&] { return registry.storageFor<Projectile>().set().size() > 0; }, 5);
    const Entity shot = registry.storageFor<Projectile>().set().dense().front();
    EXPECT_NEAR(registry.get<RigidBody>(shot).velocity().x, 100.0f, 1e-3f);
    EXPECT_EQ(registry.get<Tint>(shot).color.g, 109) << "pink";
}

TEST_F(ForestBossTest, AMinionLeapsOutAtItsOwnRandomSpeedThenPatrols) {
    // 0.75 × 2^24 shifted left by 40 bits is 0.75 of the full 64-bit range. The leap's x speed
    // comes out as (0.75 − 0.5) × 1000 = 250.
    random().scripted.push_back(static_cast<uint64_t>(0.75 * 16777216.0) << 40);
    const Entity made = minion(-600);
    step();
    EXPECT_EQ(state(made), ForestBossSpawn::spawningState);
    EXPECT_NEAR(registry.get<RigidBody>(made).velocity().x, 250.0f, 1e-2f) << "(0.75 - 0.5) x 1000";
    // The y speed is read after a step, so it is one step of gravity away from −150; the 5 allowed
    // covers that.
    EXPECT_NEAR(registry.get<RigidBody>(made).velocity().y, -150.0f, 5.0f) << "less a step of gravity";
    EXPECT_EQ(soundCount("klet-spawn.wav"), 1u);
    EXPECT_NEAR(secondsUntil([&] { return state(made) == ForestBossSpawn::walkState; }), 0.3, 0.011)
        << "once \"Spawn\" has played";
    EXPECT_EQ(animation(made), "Walk");
}

// The step lets the controller record the device's base position. Each 2.5 s the device's rise is
// read: 40, 80, 40, then 0, a full 80-pixel cycle in 10 s, with x never moving.
TEST_F(ForestBossTest, TheMoverControllerBobsItsDeviceEightyPixelsInTenSeconds) {
    step();
    const Vector2 base = record().movedEntityBase;
    const Entity bobbed = byId(arena::bobbedToggleId);
    const float rises[] = {40.0f, 80.0f, 40.0f, 0.0f};
    for (const float rise : rises) {
        run(2.5);
        EXPECT_NEAR(positionOf(bobbed).y, base.y - rise, 0.5f) << "at " << now();
        EXPECT_EQ(positionOf(bobbed).x, base.x);
    }
}

// A level whose entity under the bobbed id has no body, or loses it (a
// tile broken): nothing to move, said once.
TEST_F(ForestBossTest, TheMoverControllerSkipsABobbedEntityWithoutABodyWithOneWarning) {
    // The step and 1 s run let the controller start moving the device before its body is removed.
    step();
    run(1.0);
    const Entity bobbed = byId(arena::bobbedToggleId);
    // Removing the entity from the physics world takes its RigidBody away, as the last check
    // confirms.
    registry.context<PhysicsWorld>().removeEntity(bobbed);
    // 250 steps without a body log the warning once, not once a step.
    const std::string log = test::capturedLog([&] { run(2.5); });
    EXPECT_EQ(log,
              fmt::format("warning: Forest boss cannot move entity {}: it has no body\n", arena::bobbedToggleId));
    EXPECT_FALSE(registry.has<RigidBody>(bobbed));
}


// Left of its body position it faces left; level with it or right of it, right.
TEST_F(ForestBossTest, FacesThePlayerAndAPlayerExactlyAtItsXCountsAsOnItsRight) {
    // Each case gives the player's x offset from the boss's body position and the facing expected.
    struct Case {
        float dx;
        bool facingRight;
    };
    // An offset of 0 counts as on the right.
    const Case cases[] = {{-1.0f, false}, {0.0f, true}, {1.0f, true}, {-40.0f, false}};
    step();
    const float bossX = registry.get<RigidBody>(boss).position().x;
    for (const Case& c : cases) {
        playerTo(bossX + c.dx);
        // fight is called directly on each case, so the facing updates without a world step.
        ASSERT_TRUE(ForestBoss::fight(at(boss)));
        EXPECT_EQ(registry.get<HorizontalDirection>(boss).facingRight, c.facingRight) << c.dx;
    }
}

// Reaching 3 points puts the boss in its low health phase, which shortens the minion cooldown.
TEST_F(ForestBossTest, InTheLowHealthPhaseMinionWavesComeEveryFourSeconds) {
    enterArena();
    bossHealth().health = 3;
    step();
    ASSERT_TRUE(record().lowHealthPhase);
    const Entity controller = record().minionController;
    const auto warned = [&] { return state(controller) == ForestBoss::minionControllerWarning; };
    // The first warning comes within 7 s.
    ASSERT_TRUE(holdsWithin(warned, 700));
    // Waits for the first warning to end, so the next wait finds the following warning and not the
    // same one again.
    ASSERT_TRUE(holdsWithin([&] { return !warned(); }, 200));
    const double firstWarning = now();
    ASSERT_TRUE(holdsWithin(warned, 700));
    // 3 s of cooldown after the 1 s warning and the spawn step.
    EXPECT_NEAR(now() - firstWarning, 3.0, 0.05);
}

// The draw picks the shot's start: 50, 34 or 18 pixels below the body position.
TEST_F(ForestBossTest, AShotStartsAtTheHeightItsDrawPicks) {
    // Each case gives a scripted draw and how many pixels below the boss's body position the shot
    // starts.
    struct Case {
        uint64_t draw;
        float below;
    };
    // Each draw lowers the start by 16 fewer pixels: 50, 34, 18.
    const Case cases[] = {{0, 50.0f}, {1, 34.0f}, {2, 18.0f}};
    enterArena();
    const Entity controller = record().projectileController;
    for (const Case& c : cases) {
        // assign replaces the whole queue, so this draw is the only one the offset choice can
        // take.
        random().scripted.assign({c.draw});
        ForestBoss::chooseProjectileOffset(at(controller));
        EXPECT_EQ(record().projectileOffset.y, c.below) << c.draw;
        ForestBoss::fireProjectile(at(controller));
        const auto& shots = registry.storageFor<Projectile>().set().dense();
        ASSERT_FALSE(shots.empty());
        // The last shot in the storage is taken as the one just fired.
        const Vector2 start = registry.get<RigidBody>(shots.back()).position();
        const Vector2 from = registry.get<RigidBody>(boss).position();
        EXPECT_FLOAT_EQ(start.x, from.x) << c.draw;
        EXPECT_FLOAT_EQ(start.y, from.y + c.below) << c.draw;
    }
}

// The minion is hit while still leaping out, during its "Spawn" animation.
TEST_F(ForestBossTest, AHitWhileAMinionLeapsOutSendsItWalkingAtOnce) {
    const Entity made = minion(-600);
    step();
    ASSERT_EQ(state(made), ForestBossSpawn::spawningState);
    // One point of damage leaves the minion at 1, so it lives and reacts.
    health(made).pendingDamage = 1;
    step();
    EXPECT_EQ(state(made), ForestBossSpawn::walkState) << "not waiting for \"Spawn\" to end";
    EXPECT_EQ(animation(made), "Walk");
    EXPECT_EQ(health(made).health, 1u);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 1u);
}

// The step and 2.5 s run get the device moving before the boss is destroyed.
TEST_F(ForestBossTest, TheMoverControllerLetsItsDeviceRestOnceTheBossIsGone) {
    step();
    run(2.5);
    const Entity bobbed = byId(arena::bobbedToggleId);
    destroyEntity(registry, boss);
    // A step lets the controller notice the boss is gone before the device's position is recorded.
    step();
    const Vector2 left = positionOf(bobbed);
    run(2.5);
    EXPECT_EQ(positionOf(bobbed).y, left.y) << "no longer bobbed";
    EXPECT_EQ(positionOf(bobbed).x, left.x);
}

} // namespace
} // namespace zvz
