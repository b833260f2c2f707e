/*
 * Drives a standing player in a test world through attack input and checks the plain swing, the
 * combo and the charged swing. Each test checks the state and movement names, the AttackComponent
 * values made, and their timing. The attack key is GameAction::faceLeft, held and released around
 * world steps. Judging by pressedAt and the times in the comments, each step advances world.clock
 * by 0.01 s.
 */
#include "actor/attack.hpp"
#include "player/player-states.hpp"
#include "player/player-world.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PlayerWorld;

// A standing player's world that reads the attacks and taps the attack key.
struct AttackWorld : test::StandingWorld {
    using StandingWorld::StandingWorld;

    // Walks the storage's dense entity list, so every stored AttackComponent is counted, including
    // those from earlier swings. The tests take the last one as the newest.
    std::vector<AttackComponent> attacks() {
        std::vector<AttackComponent> all;
        TypedStorage<AttackComponent>& storage = registry.storageFor<AttackComponent>();
        for (const Entity entity : storage.set().dense()) {
            all.push_back(storage.valueOf(entity));
        }
        return all;
    }
    // One step with the key held, then release, makes a tap; the release is seen on the following
    // step.
    void tapAttack() {
        hold(GameAction::faceLeft);
        step();
        release(GameAction::faceLeft);
    }
};

TEST(PlayerAttacks, ASwingHitsHittablesAndTilesAheadForTheLengthOfItsAnimation) {
    AttackWorld world;
    // The press is read during tapAttack's single step, one step past the current clock.
    const double pressedAt = world.clock + 0.01;
    world.tapAttack();
    EXPECT_EQ(world.movement(), "attack");
    EXPECT_EQ(world.sounds().back(), "player-attack.wav");
    EXPECT_EQ(world.registry.get<AnimationComponent>(world.spawned.weapon).animation->name, "SwordV2_1");

    const std::vector<AttackComponent> attacks = world.attacks();
    ASSERT_EQ(attacks.size(), 1u);
    const AttackComponent& swing = attacks[0];
    // 17.6 x 12 centred 16 ahead of the body, facing right.
    EXPECT_FLOAT_EQ(swing.areaMin.x, 16 - 8.8f);
    EXPECT_FLOAT_EQ(swing.areaMax.x, 16 + 8.8f);
    EXPECT_FLOAT_EQ(swing.areaMin.y, -6);
    EXPECT_FLOAT_EQ(swing.areaMax.y, 6);
    EXPECT_EQ(swing.damage, 1u);
    EXPECT_EQ(swing.owner, world.player());
    EXPECT_TRUE(swing.relativeToOwner && swing.active && swing.blockable);
    // The swing stays active for its animation's 0.4 s, counted from the press.
    EXPECT_NEAR(swing.end, pressedAt + 0.4, 1e-6);
    EXPECT_EQ(swing.filter.kind, HitFilter::Kind::anyOf);
    EXPECT_EQ(swing.filter.list.size(), 2u);

    // After 45 steps, 0.45 s past the 0.4 s swing, the player is idle again.
    world.steps(45);
    EXPECT_EQ(world.movement(), "idle");
}

TEST(PlayerAttacks, TheComboFollowsOnlyAPressInsideTheLastFrameOfTheFirstSwing) {
    {
        AttackWorld world;
        world.tapAttack();
        world.steps(5);
        world.tapAttack(); // 0.06 s in: before the last frame, spent for nothing
        world.steps(20);
        EXPECT_EQ(world.movement(), "attack");
        world.steps(20);
        EXPECT_EQ(world.movement(), "idle");
        // The early press is used up without a follow-up, so only one attack was ever made.
        EXPECT_EQ(world.attacks().size(), 1u);
    }
    {
        AttackWorld world;
        world.tapAttack();
        world.steps(30);
        world.tapAttack(); // 0.32 s in: the last frame began at 0.3
        EXPECT_EQ(world.movement(), "attack_combo");
        EXPECT_EQ(world.registry.get<AnimationComponent>(world.player()).animation->name, "AttackV2_2");
        // The combo adds a second AttackComponent beside the first.
        EXPECT_EQ(world.attacks().size(), 2u);
    }
}

TEST(PlayerAttacks, AHeldChargeSwingsHarderAndFartherOnRelease) {
    AttackWorld world;
    // Charging depends on the upgrade flag in the player's record.
    world.record().upgrades.hasChargeAttack = true;
    // Facing left mirrors the area to negative x.
    world.registry.get<HorizontalDirection>(world.player()).facingRight = false;
    world.hold(GameAction::faceLeft);
    world.step();
    EXPECT_EQ(world.state(), "attack - charging");
    world.steps(35);
    // Only the part from " - " on is compared, whatever the movement is.
    EXPECT_EQ(world.state().substr(world.state().find(" - ")), " - charge_full");
    world.release(GameAction::faceLeft);
    // The charged swing may take several steps to begin after the release; the wait is bounded at
    // 100 steps.
    world.stepUntil([&] { return world.movement() == "attack_charge"; }, 100);
    ASSERT_EQ(world.movement(), "attack_charge");
    world.step();
    EXPECT_EQ(world.state(), "attack_charge - initial");

    const AttackComponent charged = world.attacks().back();
    EXPECT_EQ(charged.damage, 2u);
    // 28.16 x 19.2 centred 21.6 ahead, facing left.
    EXPECT_NEAR(charged.areaMin.x, -21.6f - 14.08f, 1e-4);
    EXPECT_NEAR(charged.areaMax.x, -21.6f + 14.08f, 1e-4);
    EXPECT_NEAR(charged.areaMax.y - charged.areaMin.y, 19.2f, 1e-4);
}

TEST(PlayerAttacks, AHoldShorterThanTheChargeTimeSwingsOnceAndTheChargeStartsOver) {
    AttackWorld world;
    world.record().upgrades.hasChargeAttack = true;
    world.hold(GameAction::faceLeft);
    // 15 steps is 0.15 s, half the 0.3 s a full charge needs.
    world.steps(15);
    EXPECT_EQ(world.state(), "attack - charging");
    world.release(GameAction::faceLeft);
    world.steps(2);
    EXPECT_EQ(world.state(), "attack - initial");
    world.steps(60);
    EXPECT_EQ(world.state(), "idle - initial");
    EXPECT_EQ(world.attacks().size(), 1u) << "only the first swing";
    // A short hold leaves no charge ready for later.
    EXPECT_FALSE(world.registry.get<ChargeState>(world.player()).ready);
}

// The charge is full after the attack has been held for 0.3 seconds: not
// sooner, and not much later.
TEST(PlayerAttacks, TheChargeIsFullAfterThreeTenthsOfASecondOfHolding) {
    AttackWorld world;
    world.record().upgrades.hasChargeAttack = true;
    world.hold(GameAction::faceLeft);
    world.step();
    // Timing starts after the first held step; the charge must be full between 0.3 s and 0.32 s,
    // within two steps.
    const double pressed = world.clock;
    world.stepUntil([&] { return world.state().ends_with(" - charge_full"); }, 100);
    ASSERT_TRUE(world.state().ends_with(" - charge_full")) << world.state();
    EXPECT_GE(world.clock - pressed, 0.3 - 1e-9);
    EXPECT_LE(world.clock - pressed, 0.32);
}

// The combo window opens with the first swing's last frame: a sheet whose
// first swing has no frames breaks that contract.
TEST(PlayerAttacksDeathTest, AFirstSwingWithoutFramesEndsTheGame) {
    AttackWorld world;
    // Swaps AttackV2_1's animation in the pyssling sheet for an empty one, so the lookup of its
    // last frame panics with an index out of bounds.
    NamedAnimations& sheet =
        world.registry.context<Animations>().sets[static_cast<size_t>(AnimationSheet::pyssling)];
    const auto& names = sheet.sheet->names;
    const auto at = static_cast<size_t>(std::ranges::find(names, "AttackV2_1") - names.begin());
    ASSERT_LT(at, sheet.fields.size());
    sheet.fields[at] = &emptyAnimation();
    EXPECT_DEATH(Player::isInComboWindow(world.context()), "panic: index out of bounds");
}

TEST(PlayerAttacks, WithoutTheUpgradeHoldingChargesNothing) {
    AttackWorld world;
    world.hold(GameAction::faceLeft);
    world.steps(80);
    // Without the upgrade the hold is never recorded, and the held key yields only one swing
    // before idle.
    EXPECT_FALSE(world.registry.get<ChargeState>(world.player()).hold);
    EXPECT_EQ(world.state(), "idle - initial");
    EXPECT_EQ(world.attacks().size(), 1u) << "only the first swing";
}

TEST(PlayerAttacks, AChargeLetGoOnALadderIsLost) {
    // The player stands at x 40, under the ladder added next, so pressing up starts a climb.
    AttackWorld world({40, PlayerWorld::floorTop - 14});
    world.record().upgrades.hasChargeAttack = true;
    world.addLadder({40, -32}, {16, 160});
    world.hold(GameAction::up);
    world.step();
    ASSERT_EQ(world.movement(), "climb");
    world.hold(GameAction::faceLeft);
    // 40 steps, 0.4 s, is past the 0.3 s charge time.
    world.steps(40);
    EXPECT_EQ(world.state(), "climb - charge_full");
    world.release(GameAction::faceLeft);
    world.steps(2);
    EXPECT_EQ(world.state(), "climb - initial");
    // Letting go on the ladder gives no charged swing and clears the charge.
    EXPECT_FALSE(world.registry.get<ChargeState>(world.player()).ready);
}

TEST(PlayerAttacks, AJumpKeepsTheSwingGoingAndALadderCutsItShort) {
    AttackWorld world({40, PlayerWorld::floorTop - 14});
    world.tapAttack();
    // faceDown serves as the jump here; the swing goes on while the body takes a vertical velocity
    // below -200.
    world.hold(GameAction::faceDown);
    world.step();
    EXPECT_EQ(world.movement(), "attack");
    EXPECT_LT(*world.body().velocityY, -200.0f);
    world.release(GameAction::faceDown);
    world.steps(60);
    EXPECT_EQ(world.movement(), "idle");

    // Once idle, a ladder is added at the player's x; pressing up mid-swing turns the attack into
    // a climb.
    world.steps(100);
    world.addLadder({40, -32}, {16, 160});
    world.tapAttack();
    world.hold(GameAction::up);
    world.step();
    EXPECT_EQ(world.movement(), "climb");
}

} // namespace
} // namespace zvz
