/*
 * Tests the player's movement state machine in the headless PlayerWorld: walking speed and facing,
 * ducking, jump heights under the button and the double-jump upgrade, the airborne poses, leaving
 * a ledge, ladder climbing and the state label. Each test holds and releases GameActions between
 * 0.01 s steps, then reads the body's velocity and bounds, the movement label and the animation
 * names. Heights are measured at the feet, and y grows downward, so rising makes the feet's y
 * smaller and a jump shows as a large negative vertical velocity.
 */
#include "player/player-world.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PlayerWorld;
using test::StandingWorld;

// The player's feet: the bottom of its body.
float feet(PlayerWorld& world) {
    // Smaller values are higher, so ground minus feet is the height risen.
    return world.body().aabbMax.y;
}

TEST(PlayerMovement, WalkingSettlesAtSeventyTwoPixelsPerSecondAndTurnsThePlayer) {
    StandingWorld world;
    ASSERT_EQ(world.movement(), "idle");
    world.hold(GameAction::left);
    // 200 steps is 2 s, ample time for the walking push to settle at its top speed.
    world.steps(200);
    EXPECT_EQ(world.movement(), "walk");
    EXPECT_NEAR(*world.body().velocityX, -72.0f, 0.5f);
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    // The weapon layer turns with the player.
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(world.spawned.weapon).facingRight);
    EXPECT_EQ(world.registry.get<AnimationComponent>(world.player()).animation->name, "WalkV3");

    // Left wins over right; letting both go stops and idles.
    world.hold(GameAction::right);
    world.step();
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    world.release(GameAction::left);
    world.release(GameAction::right);
    world.steps(50);
    EXPECT_EQ(world.movement(), "idle");
    // Letting both go gives exactly zero, with no leftover drift.
    EXPECT_EQ(*world.body().velocityX, 0.0f);
}

TEST(PlayerMovement, ASlowerFrameRatePushesHarderPerStep) {
    StandingWorld world;
    // The step still advances physics by 0.01 s; only the FrameTime record changes, and the
    // settled speed doubles from 72 to 144.
    world.registry.context<FrameTime>().duration = 0.02f;
    world.hold(GameAction::right);
    world.steps(200);
    EXPECT_NEAR(*world.body().velocityX, 144.0f, 1.0f);
}

TEST(PlayerMovement, DownDucksOnTheGroundButOnlyWalksInTheAir) {
    StandingWorld world;
    world.hold(GameAction::down);
    world.hold(GameAction::left);
    world.steps(3);
    EXPECT_EQ(world.movement(), "duck");
    EXPECT_TRUE(Player::isDucking(world.registry));
    // Ducking cancels the walking push even with left held.
    EXPECT_EQ(*world.body().velocityX, 0.0f);

    world.release(GameAction::down);
    world.release(GameAction::left);
    // Two steps with nothing held let the duck end before the player is lifted.
    world.steps(2);
    *world.body().positionY -= 60; // lift it off the floor
    world.hold(GameAction::down);
    world.hold(GameAction::left);
    world.steps(5);
    // In the air, down does not duck, so the held left keeps pushing.
    EXPECT_LT(*world.body().velocityX, 0.0f) << "down in the air does not stop the walking push";
    EXPECT_FALSE(Player::isDucking(world.registry));
}

struct JumpCase {
    const char* name;
    bool doubleJumpUpgrade;
    // Steps (after the press) at which jump is let go, pressed again, ...: a
    // toggle list; the button starts pressed.
    std::vector<int> toggles;
    // The accepted range of the highest rise, in pixels above the starting feet.
    float apexAtLeast;
    float apexAtMost;
};

// Presses jump on a standing player, toggles it at the given steps and
// reports the highest the feet rose.
float apexOf(const JumpCase& jump) {
    // Each case gets a fresh world, so no state carries over from one case to the next.
    StandingWorld world;
    world.record().upgrades.hasDoubleJump = jump.doubleJumpUpgrade;
    const float ground = feet(world);
    float highest = 0.0f;
    bool held = true;
    world.hold(GameAction::faceDown);
    size_t next = 0;
    // 300 steps, 3 s, is enough for every flight in the cases to rise and land.
    for (int step = 0; step < 300; ++step) {
        // A toggle at index n takes effect before step n runs, so {10} lets go after ten steps of
        // holding.
        if (next < jump.toggles.size() && jump.toggles[next] == step) {
            held = !held;
            held ? world.hold(GameAction::faceDown) : world.release(GameAction::faceDown);
            ++next;
        }
        world.step();
        // Starts from 0, so a case that never leaves the ground reports 0.
        highest = std::max(highest, ground - feet(world));
    }
    return highest;
}

TEST(PlayerMovement, JumpHeightsFollowTheButton) {
    // The rise peaks at about step 72; releasing before it cuts the jump.
    const std::vector<JumpCase> cases{
        {"held jump rises about 80", false, {}, 78, 82},
        {"let go early stops the rise at once", false, {10}, 18, 24},
        {"a press in the air needs the upgrade", false, {75, 80}, 78, 82},
        {"with the upgrade a press in the air jumps again", true, {75, 80}, 110, 122},
        {"a third press in the same flight does nothing", true, {75, 80, 130, 135}, 110, 122},
    };
    for (const JumpCase& jump : cases) {
        const float apex = apexOf(jump);
        EXPECT_GE(apex, jump.apexAtLeast) << jump.name;
        EXPECT_LE(apex, jump.apexAtMost) << jump.name;
    }
}

TEST(PlayerMovement, AJumpHeldThroughTheLandingFiresOnlyAfterARelease) {
    {
        StandingWorld world;
        world.hold(GameAction::faceDown);
        world.steps(150); // up, down, and standing again with jump still held
        EXPECT_EQ(world.movement(), "idle");
        EXPECT_TRUE(world.record().ground.onGround) << "no second jump without a release";
    }
    {
        StandingWorld world;
        world.hold(GameAction::faceDown);
        world.steps(20);
        world.release(GameAction::faceDown);
        world.step();
        world.hold(GameAction::faceDown); // pressed again in the air and held through the landing
        // Returns how many steps it took; the bound checks that the landing came at all.
        const int landedAt = world.stepUntil([&] { return world.record().ground.landed; });
        EXPECT_LT(landedAt, 200);
        world.step();
        // The press held since the air fires on the landing step, because it was pressed after a
        // release.
        EXPECT_LT(*world.body().velocityY, -200.0f) << "the landing step jumps again";
    }
}

// The player's pose in the air: the name of its own animation and whether
// its arm layer is shown.
struct Pose {
    std::string animation;
    // True when the arm layer has no Invisible component.
    bool layersShown;
};

Pose poseOf(PlayerWorld& world) {
    return {world.registry.get<AnimationComponent>(world.player()).animation->name,
            !world.registry.has<Invisible>(world.spawned.arm)};
}

TEST(PlayerMovement, TheAirbornePoseFollowsTheJumpTheDoubleJumpAndTheLanding) {
    StandingWorld world;
    world.record().upgrades.hasDoubleJump = true;
    world.hold(GameAction::faceDown);
    world.steps(2);
    // The movement label stays "idle" in the air; the pose shows through the animation instead.
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_EQ(poseOf(world).animation, "Jump");
    EXPECT_TRUE(poseOf(world).layersShown);

    world.release(GameAction::faceDown);
    world.steps(20);
    // The second press comes after the release and 20 steps in the air, so with the upgrade it
    // starts the double jump.
    world.hold(GameAction::faceDown);
    world.steps(2);
    EXPECT_EQ(poseOf(world).animation, "Double-Jump Start");
    EXPECT_FALSE(poseOf(world).layersShown);

    world.release(GameAction::faceDown);
    // A positive vertical velocity means falling, so this waits for the apex to pass.
    world.stepUntil([&] { return *world.body().velocityY > 0.0f; });
    world.steps(2);
    EXPECT_EQ(poseOf(world).animation, "Double-Jump End");
    EXPECT_FALSE(poseOf(world).layersShown);

    world.stepUntil([&] { return world.record().ground.onGround; });
    // Two more steps let the landing pose replace the airborne one.
    world.steps(2);
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_EQ(poseOf(world).animation, "IdleV2");
    EXPECT_TRUE(poseOf(world).layersShown);
}

TEST(PlayerMovement, WalkingOffALedgeKeepsTheWalkAndLettingGoInTheAirShowsTheJumpPose) {
    StandingWorld world;
    world.hold(GameAction::right);
    world.steps(10);
    ASSERT_EQ(world.movement(), "walk");
    *world.body().positionY -= 60; // the floor gives way under it
    world.steps(5);
    ASSERT_FALSE(world.record().ground.onGround);
    // Falling off while walking keeps the walk state and its animation.
    EXPECT_EQ(world.movement(), "walk");
    EXPECT_EQ(poseOf(world).animation, "WalkV3");

    world.release(GameAction::right);
    world.steps(2);
    // With nothing held in the air, the label becomes idle while the animation shows the jump
    // pose.
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_EQ(poseOf(world).animation, "Jump");
}

// A ladder 16 wide from y = -112 to y = 48 (its foot on the floor) at x = 40.
struct LadderWorld : PlayerWorld {
    Entity ladder;
    // Spawned at x = 40 on the floor, so the body already overlaps the ladder's foot.
    LadderWorld() : PlayerWorld({40, floorTop - 14}) {
        ladder = addLadder({40, -32}, {16, 160});
        steps(5);
    }
};

TEST(PlayerMovement, ClimbingUpStopsWithTheFeetAtTheLaddersTop) {
    LadderWorld world;
    world.hold(GameAction::up);
    world.step();
    EXPECT_EQ(world.movement(), "climb");
    EXPECT_EQ(world.registry.get<PlayerStateData>(world.player()).ladder, world.ladder);
    EXPECT_TRUE(world.registry.has<NoGravity>(world.player()));
    // The arm that was spawned is the one the layers record names, and it is hidden while
    // climbing.
    EXPECT_TRUE(world.spawned.arm == world.registry.get<PlayerLayers>(world.player()).arm);
    EXPECT_TRUE(world.registry.has<Invisible>(world.spawned.arm));
    world.step();
    // By the second step the climb rises at about 60.9 pixels per second.
    EXPECT_NEAR(*world.body().velocityY, -60.9f, 0.1f);

    world.stepUntil([&] { return world.movement() != "climb"; }, 400);
    EXPECT_EQ(world.movement(), "idle");
    // At the end of the climb the feet are within 1.7 pixels below the ladder's top edge.
    EXPECT_LE(feet(world) - world.body(world.ladder).aabbMin.y, 1.0f + 0.7f);
    EXPECT_FALSE(world.registry.has<NoGravity>(world.player()));
    // Leaving the ladder gives back gravity and a body that is not static, and clears the ladder
    // the state records.
    EXPECT_FALSE(world.body().definition.isStatic);
    EXPECT_FALSE(world.registry.get<PlayerStateData>(world.player()).ladder);

    // Standing on nothing at the top with up still held: no new climb within 4 pixels of the top.
    world.step();
    EXPECT_NE(world.movement(), "climb");
}

TEST(PlayerMovement, ClimbingDownStopsAtTheLaddersFootAndBothDirectionsClimbUp) {
    LadderWorld world;
    world.hold(GameAction::up);
    world.steps(60);
    ASSERT_EQ(world.movement(), "climb");
    const float high = feet(world);
    // Down is added while up is still held, and the feet keep rising.
    world.hold(GameAction::down);
    world.steps(10);
    EXPECT_LT(feet(world), high) << "up wins the motion";
    world.release(GameAction::up);
    world.stepUntil([&] { return world.movement() != "climb"; }, 400);
    EXPECT_EQ(world.movement(), "idle");
    // Released at the foot, the feet stop no more than a pixel above the ladder's bottom edge.
    EXPECT_GE(feet(world), world.body(world.ladder).aabbMax.y - 1.0f);
}

TEST(PlayerMovement, UpAndDownHeldTogetherClimbUpOnlyToTheLaddersTop) {
    LadderWorld world;
    world.hold(GameAction::up);
    world.steps(20);
    ASSERT_EQ(world.movement(), "climb");
    world.hold(GameAction::down);
    float highest = feet(world);
    // The predicate also tracks the highest the feet reach on every step; 600 steps caps the wait.
    const int steps = world.stepUntil(
        [&] {
            highest = std::min(highest, feet(world));
            return world.movement() != "climb";
        },
        600);
    EXPECT_LT(steps, 600) << "the climb ends";
    EXPECT_EQ(world.movement(), "idle");
    const float top = world.body(world.ladder).aabbMin.y;
    // The lowest y reached stays within a pixel of the ladder's top.
    EXPECT_GE(highest, top - 1.0f) << "never above the ladder";
    EXPECT_FALSE(world.registry.has<NoGravity>(world.player()));
}

TEST(PlayerMovement, AJumpLeavesTheLadderRising) {
    LadderWorld world;
    world.hold(GameAction::up);
    world.steps(30);
    // Up is let go before the jump press, so the jump is not read as more climbing.
    world.release(GameAction::up);
    world.hold(GameAction::faceDown);
    world.step();
    EXPECT_EQ(world.movement(), "idle");
    // The jump leaves the climb at once with a full upward speed.
    EXPECT_LT(*world.body().velocityY, -200.0f);
    EXPECT_FALSE(world.body().definition.isStatic);
}

TEST(PlayerMovement, TheStateLabelNamesBothMachines) {
    PlayerWorld world;
    // Before any step both machines report their initial state; one step moves only the movement
    // machine to idle.
    EXPECT_EQ(world.state(), "initial - initial");
    world.step();
    EXPECT_EQ(world.state(), "idle - initial");
}

} // namespace
} // namespace zvz
