/*
 * Tests the explosive wall built through SceneDeviceWorld. A press starts "activate" and marks the
 * wall destroyed for saving at once. It ignores later presses, and spawns explosion effect
 * requests if its animation reaches a sixth frame. In the step the animation ends it loses its
 * body, turns invisible, leaves "devices" and sends on to its targets. The parametrised cases vary
 * facing and animation length, and further tests check mirrored offsets and a wall that starts
 * destroyed.
 */
#include "actor/spawn-request.hpp"
#include "assets/sprite.hpp"
#include "devices/explosive-wall.hpp"
#include "scene-device-world.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

const Uuid targetId = *Uuid::parse("7d2e9c41-5a3b-4c8d-9e1f-2a3b4c5d6e7f");

// Scans every entity holding a SpawnComponent and keeps the Effect requests whose target is the
// given entity; other request kinds are skipped.
std::vector<SpawnComponent::Effect> effectsOn(Registry& registry, Entity target) {
    std::vector<SpawnComponent::Effect> found;
    for (const Entity request : registry.storageFor<SpawnComponent>().set().dense()) {
        const auto* effect = std::get_if<SpawnComponent::Effect>(&registry.get<SpawnComponent>(request).request);
        if (effect != nullptr && effect->target == target) {
            found.push_back(*effect);
        }
    }
    return found;
}

// One case: facing, frames in "activate", the expected x of the first explosion and whether a
// sixth frame exists.
struct WallCase {
    bool isFlipped;
    int activateFrames;
    float firstOffsetX; // of the first effect, when there are any
    bool throwsExplosions; // the animation reaches its sixth frame
};

class ExplosiveWallTest : public testing::TestWithParam<WallCase> {};

TEST_P(ExplosiveWallTest, APressExplodesItAndItsEndSwitchesTheTargetsOnAndRemovesIt) {
    const WallCase& wallCase = GetParam();
    // The world's sheet gives "activate" the case's frame count.
    World world({{"activate", wallCase.activateFrames}});
    Registry& registry = world.registry;
    const Entity target = world.listener(targetId);
    const Entity wall =
        world.device(EntityType::deviceExplosiveWall,
                     EntityExplosiveWall{{{}, wallCase.isFlipped}, {{}, test::references({targetId})}}, {0, 0});
    world.step();
    EXPECT_EQ(world.animationOf(wall), "idle");
    // A flipped wall faces right.
    EXPECT_EQ(registry.get<HorizontalDirection>(wall).facingRight, wallCase.isFlipped);

    world.press(wall);
    world.step();
    EXPECT_EQ(world.animationOf(wall), "activate");
    EXPECT_EQ(registry.get<ExplosiveWallDevice>(wall).state, ExplosiveWallState::destroyed)
        << "saved as destroyed from the start of the explosion";

    std::vector<SpawnComponent::Effect> effects;
    std::optional<int> thrownAtStep;
    int steps = 0;
    // The wall's end is marked by its RigidBody going away. The 200-step cap makes a wall that
    // never ends fail instead of looping forever.
    for (; registry.has<RigidBody>(wall) && steps < 200; ++steps) {
        // A press while exploding is not taken.
        pressOwnDevice(world.context(wall));
        // No edge reaches the target while the wall explodes.
        EXPECT_FALSE(world.edgeNextStep(target)) << steps;
        world.step();
        const std::vector<SpawnComponent::Effect> made = effectsOn(registry, wall);
        if (!made.empty() && !thrownAtStep) {
            thrownAtStep = steps;
        }
        effects.insert(effects.end(), made.begin(), made.end());
    }
    // The animation runs 0.1 s a frame; the wall goes in the step its end is reached.
    EXPECT_NEAR(steps, wallCase.activateFrames * 10, 1);
    EXPECT_EQ(world.edgeNextStep(target), SignalKind::on);
    EXPECT_TRUE(registry.has<Invisible>(wall));
    EXPECT_FALSE(registry.context<PhysicsWorld>().collisionGroups.isMember(wall, "devices"));

    if (!wallCase.throwsExplosions) {
        EXPECT_TRUE(effects.empty());
    } else {
        // All explosionCount effects come out together.
        ASSERT_EQ(effects.size(), explosionCount);
        // The sixth frame (index 5) shows half a second into the animation.
        ASSERT_TRUE(thrownAtStep);
        // Index 5 shows at 0.5 s, about 50 steps in. So the 6- and 8-frame cases throw explosions
        // and the 5- and 4-frame cases never do.
        EXPECT_NEAR(*thrownAtStep, 50, 1);
        EXPECT_EQ(effects[0].animation, "explosion");
        EXPECT_FLOAT_EQ(effects[0].offset.x, wallCase.firstOffsetX);
        EXPECT_NEAR(effects[0].offset.y, -15.0f, 1e-6f);
        // Effect 11 lies at -0.4 times the first effect's x, on the other side of the wall.
        EXPECT_FLOAT_EQ(effects[11].offset.x, -wallCase.firstOffsetX * 0.4f);
    }

    // Used up: it never acts again, and stays in the world.
    world.steps(3);
    // A press after the end has no effect; the wall stays in the registry.
    world.press(wall);
    world.steps(3);
    EXPECT_FALSE(world.edgeNextStep(target));
    EXPECT_TRUE(registry.valid(wall));
}

// Five cases: both facings with 8 frames, then 6, 5 and 4 frames unflipped.
INSTANTIATE_TEST_SUITE_P(Walls, ExplosiveWallTest,
                         testing::Values(WallCase{false, 8, 10.0f, true}, WallCase{true, 8, -10.0f, true},
                                         WallCase{false, 6, 10.0f, true}, WallCase{false, 5, 10.0f, false},
                                         WallCase{false, 4, 10.0f, false}));

// Mirroring negates x exactly and leaves y equal to within 1e-6, for every index.
TEST(ExplosiveWall, MirroredOffsetsMoveYByLessThanAMillionth) {
    for (size_t index = 0; index < explosionCount; ++index) {
        const Vector2 straight = explosionOffset(index, false);
        const Vector2 mirrored = explosionOffset(index, true);
        EXPECT_FLOAT_EQ(mirrored.x, -straight.x) << index;
        EXPECT_NEAR(mirrored.y, straight.y, 1e-6f) << index;
    }
}

// A wall loaded as destroyed skips its explosion: the first step removes its body and hides it
// without any signal.
TEST(ExplosiveWall, AWallThatStartsDestroyedVanishesWithoutSignalling) {
    World world;
    Registry& registry = world.registry;
    const Entity target = world.listener(targetId);
    const Entity wall = world.device(EntityType::deviceExplosiveWall,
                                     EntityExplosiveWall{{{}, false}, {{}, test::references({targetId})}}, {0, 0});
    registry.get<ExplosiveWallDevice>(wall).state = ExplosiveWallState::destroyed;
    world.step();
    EXPECT_FALSE(registry.has<RigidBody>(wall));
    EXPECT_TRUE(registry.has<Invisible>(wall));
    EXPECT_FALSE(world.edgeNextStep(target));
}

} // namespace
} // namespace zvz
