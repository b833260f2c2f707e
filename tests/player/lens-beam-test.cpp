/*
 * Tests the focus lens. Holding interact with the lens upgrade puts the player in focus. The "Lens
 * Activate" animation asks for a beam through a spawn request, and the beam presses lens-activated
 * devices that are off. LensWorld runs the spawn requests, then clears them, then the lens press
 * stage, all before the player's machines, and advances the frame counter after them. Test devices
 * count their presses through a default state machine. Other tests cover short activation
 * animations, turning while focused, letting go early, isHitByLensBeam answering once per entity,
 * and a sheet without the beam animation ending the process.
 */
#include "actor/device-signal.hpp"
#include "actor/spawn-request.hpp"
#include "combat/spawn-requests.hpp"
#include "entity-world/frame-counter.hpp"
#include "player/lens-beam.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// How often a device took a press.
struct Presses {
    static constexpr std::string_view typeName = "test.Presses";
    int count = 0;
};

void countPresses(const StateMachineContext& context) {
    // Activation::take consumes the pending activation, so each press adds to the count only once.
    if (Activation::take(context)) {
        ++context.get<Presses>().count;
    }
}

// The lens stages of the world step around the player's machines: spawn
// requests (the beam among them), then the lens devices; the frame counter
// moves on after the machines, as signals need.
// The test sheet's frame counts with "Lens Activate" of `frames` frames.
std::map<std::string_view, int> sheetWithLensActivate(int frames) {
    // A copy of the standard test sheet counts, with only "Lens Activate" changed.
    std::map<std::string_view, int> counts = test::playerSheetFrames();
    counts["Lens Activate"] = frames;
    return counts;
}

struct LensWorld : test::PlayerWorld {
    explicit LensWorld(int lensActivateFrames = 12)
        : PlayerWorld({0, floorTop - 14}, sheetWithLensActivate(lensActivateFrames)) {
        // Requests are run before the press stage, so a beam asked for by the machines in one step
        // exists in the next and can press devices there.
        beforeMachines = [](Registry& world, double now) {
            runSpawnRequests(world, now);
            destroySpawnRequests(world);
            pressDevicesInLensBeam(world, now, isHitByLensBeam);
        };
        afterMachines = [](Registry& world, double) { ++world.context<FrameCounter>().value; };
        // Five steps let the world settle before the lens upgrade is granted, so no focus can
        // start earlier.
        steps(5);
        record().upgrades.hasFocusLens = true;
    }

    // A 16 x 16 device centred on `centre` that takes presses and counts them.
    Entity device(Vector2 centre, bool lensActivated, SignalKind kind = SignalKind::off) {
        const Entity entity = registry.create();
        // kind lets a device start already on, to show that a device which is on is not pressed.
        registry.add(entity, DeviceComponent{.kind = kind, .isInteractable = false, .isLensActivated = lensActivated});
        registry.add(entity, Presses{});
        registry.context<PhysicsWorld>().addBody(entity, centre, 1.0f,
                                                 BodyDef{rectangleShape({16, 16}), 1.1f, 0.0f, true, false});
        // The default state counts presses, so presses reads how many the device took.
        setDefaultState({&registry, clock, entity}, countPresses);
        return entity;
    }
    int presses(Entity entity) { return registry.get<Presses>(entity).count; }
    size_t beams() { return registry.storageFor<LensBeam>().set().size(); }
    // Where the beam's tip reaches with the player facing right.
    Vector2 tip() { return {body().position().x + 27, body().position().y}; }
    // Holds interact through a whole focus, then lets go.
    void focusThrough() {
        // The hold starts the focus in the first step. The key stays held until the focus ends,
        // and one step with it released follows.
        hold(GameAction::faceRight);
        step();
        EXPECT_EQ(movement(), "focus");
        stepUntil([&] { return movement() != "focus"; }, 300);
        release(GameAction::faceRight);
        step();
    }
};

TEST(LensBeam, EachBeamPressesALensDeviceOnceAndOnlyWhenItIsOff) {
    LensWorld world;
    const Entity lens = world.device(world.tip(), true);
    // All three devices share the tip: a lens device that is off, one already on, and one not
    // activated by the lens.
    const Entity alreadyOn = world.device(world.tip(), true, SignalKind::on);
    const Entity plain = world.device(world.tip(), false);

    world.hold(GameAction::faceRight);
    world.step();
    const double focused = world.clock;
    ASSERT_EQ(world.movement(), "focus");
    EXPECT_TRUE(world.registry.get<PlayerStateData>(world.player()).movementLocked);
    // Ten frames of "Lens Activate" at 0.1 s, then the request; the beam
    // appears in the step after it.
    world.stepUntil([&] { return world.beams() > 0; }, 300);
    // The beam shows up about 1.01 s after the focus began: ten frames, then one more step.
    EXPECT_NEAR(world.clock - focused, 1.01, 0.015);
    // The beam sound plays once for the whole focus.
    EXPECT_EQ(std::ranges::count(world.sounds(), "LensBeam.wav"), 1);
    // "Lens Activate" runs 1.2 s in all.
    world.stepUntil([&] { return world.movement() != "focus"; }, 300);
    EXPECT_NEAR(world.clock - focused, 1.2, 0.015);
    EXPECT_EQ(world.movement(), "idle");
    world.stepUntil([&] { return world.beams() == 0; }, 300);
    // The device stays in the beam for many steps, yet it takes a single press.
    EXPECT_EQ(world.presses(lens), 1) << "held in the beam, it is pressed once";
    EXPECT_EQ(world.presses(alreadyOn), 0);
    EXPECT_EQ(world.registry.get<DeviceComponent>(alreadyOn).kind, SignalKind::on);
    EXPECT_EQ(world.presses(plain), 0);

    // Letting go and stepping first makes the next hold a new press that can start a second focus.
    world.release(GameAction::faceRight);
    world.step();
    world.focusThrough();
    world.stepUntil([&] { return world.beams() == 0; }, 300);
    EXPECT_EQ(world.presses(lens), 2) << "a second focus presses it again";
}

class ShortLensActivate : public testing::TestWithParam<int> {};

// With ten frames or fewer the beam is due as the focus times out: it is
// asked for in that step all the same and appears in the next.
TEST_P(ShortLensActivate, SendsItsBeamInTheStepTheFocusEnds) {
    LensWorld world(GetParam());
    world.hold(GameAction::faceRight);
    world.step();
    const double focused = world.clock;
    ASSERT_EQ(world.movement(), "focus");
    world.stepUntil([&] { return world.movement() != "focus"; }, 300);
    EXPECT_NEAR(world.clock - focused, 0.1 * GetParam(), 0.015);
    world.step();
    EXPECT_EQ(world.beams(), 1u);
    EXPECT_EQ(std::ranges::count(world.sounds(), "LensBeam.wav"), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameCounts, ShortLensActivate, testing::Values(1, 4, 10));

TEST(LensBeam, TheFocusedPlayerTurnsWithoutWalkingAndTheBeamLeavesTheWayHeLooks) {
    LensWorld world;
    ASSERT_TRUE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    world.hold(GameAction::faceRight);
    world.step();
    ASSERT_EQ(world.movement(), "focus");
    const float x = world.body().position().x;
    world.hold(GameAction::left);
    // Holding left while focused turns the player without moving it.
    world.steps(30);
    EXPECT_EQ(world.movement(), "focus");
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    EXPECT_NEAR(world.body().position().x, x, 0.01f) << "the lens holds the player where he stands";
    world.release(GameAction::left);
    world.stepUntil([&] { return world.beams() > 0; }, 300);
    const Entity beam = world.registry.storageFor<LensBeam>().set().dense()[0];
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(beam).facingRight);
    // Facing left, the beam sits 19 to the left of the body and faces left too.
    EXPECT_NEAR(world.registry.get<RigidBody>(beam).position().x, world.body().position().x - 19, 0.01f);
}

TEST(LensBeam, LettingGoBeforeTheBeamIsDueEndsTheFocusWithoutOne) {
    LensWorld world;
    const Entity lens = world.device(world.tip(), true);
    world.hold(GameAction::faceRight);
    // Fifty steps is well short of the roughly 1.01 s before the beam is due.
    world.steps(50);
    ASSERT_EQ(world.movement(), "focus");
    world.release(GameAction::faceRight);
    // The button reads as held through the step that sees it let go.
    world.steps(2);
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_FALSE(world.registry.get<PlayerStateData>(world.player()).movementLocked);
    // The lens layer is hidden again once the focus has ended.
    EXPECT_TRUE(world.registry.has<Invisible>(world.registry.get<PlayerLayers>(world.player()).lens));
    world.steps(150);
    EXPECT_EQ(world.beams(), 0u);
    // No spawn request is left over, so no beam can appear later.
    EXPECT_TRUE(world.registry.storageFor<SpawnComponent>().set().size() == 0);
    EXPECT_EQ(world.presses(lens), 0);
}

TEST(LensBeam, ABeamAnswersForAnEntityOnlyAtItsFirstAskingAndGoesWithAllItKept) {
    test::PlayerWorld world;
    world.steps(5);
    world.registry.get<HorizontalDirection>(world.player()).facingRight = false;
    // Spawned directly, without a focus, with the player facing left.
    spawnLensBeam(world.registry, world.clock);
    const Entity beam = world.registry.storageFor<LensBeam>().set().dense()[0];
    const Vector2 player = world.body().position();
    EXPECT_EQ(world.registry.get<RigidBody>(beam).position().x, player.x - 19);
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(beam).facingRight);

    const auto box = [&](float x) {
        const Entity entity = world.registry.create();
        world.registry.context<PhysicsWorld>().addBody(entity, {x, player.y}, 1.0f,
                                                       BodyDef{rectangleShape({4, 4}), 1.0f, 0.0f, true, false});
        return entity;
    };
    // atTip sits at the tip to the left. missed sits 40 to the right, behind the player.
    const Entity atTip = box(player.x - 27);
    const Entity missed = box(player.x + 40);
    EXPECT_TRUE(isHitByLensBeam(world.registry, atTip));
    EXPECT_FALSE(isHitByLensBeam(world.registry, atTip)) << "once per beam";
    EXPECT_FALSE(isHitByLensBeam(world.registry, missed));
    *world.registry.get<RigidBody>(missed).positionX = player.x - 27;
    world.registry.get<RigidBody>(missed).updateBounds();
    EXPECT_FALSE(isHitByLensBeam(world.registry, missed)) << "a miss at the first asking stays a miss";
    EXPECT_FALSE(isHitByLensBeam(world.registry, world.registry.create())) << "no body, no hit";
    // Two entries were kept, atTip and missed. The bodiless entity was not kept.
    EXPECT_EQ(world.registry.get<LensBeam>(beam).hitEntities.size(), 2u);

    // A scene unload destroys the beam outright; its list goes with it.
    destroyEntity(world.registry, beam);
    EXPECT_TRUE(world.registry.storageFor<LensBeam>().set().size() == 0);
}

TEST(LensBeamDeathTest, APlayerSheetWithoutTheBeamEndsTheGameAtTheFirstBeam) {
    test::PlayerWorld world;
    AnimationSet& sheet = world.registry.get<AnimationSet>(world.player());
    // Works on a copy of the sheet's file without "Lens Beam", then swaps the shared pointer, so
    // the original file stays unchanged.
    AnimationFile file = *sheet.file;
    std::erase_if(file.animations, [](const Animation& animation) { return animation.name == "Lens Beam"; });
    sheet.file = std::make_shared<const AnimationFile>(std::move(file));
    // spawnLensBeam must end the process with exit code 1 and name the missing animation.
    EXPECT_EXIT(spawnLensBeam(world.registry, world.clock), testing::ExitedWithCode(1),
                "Could not find animation \"Lens Beam\"");
}

} // namespace
} // namespace zvz
