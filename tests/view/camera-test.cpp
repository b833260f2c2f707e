/*
 * Exercises the camera: which settings area holds its target, how locked sides turn into bounds,
 * look-ahead, chasing, gliding when locks change, snapping, the landing anchor and which entity it
 * looks at. Each test builds a CameraWorld, a Game whose registry holds the game, a Screen, a
 * Camera2D at zoom 6, a physics world and a 16 x 32 player box, and adds areas as CameraSettings
 * entities. Time moves only through step, which advances frameStartTime by 0.01 before
 * Camera::update, so tests can also jump the frame clock by hand. Many tests snap first so the
 * target starts at the player with no chase under way.
 */
#include "app/context-records.hpp"
#include "physics/physics-world.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"
#include "support/physics-bodies.hpp"
#include "view/camera.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace zvz {
namespace {

// Expected value of a bound on a side that does not lock.
constexpr float infinity = std::numeric_limits<float>::infinity();
// The screen's half size in world pixels at the default zoom of 6.
constexpr Vector2 halfView{160, 90};

// Test-side shape of a camera area that addArea turns into CameraSettings; by default every side
// locks, the area is active, has priority 0 and keeps the base zoom.
struct Area {
    Vector2 min;
    Vector2 max;
    uint64_t priority = 0;
    float zoomFactor = 1.0f;
    // A side that is false leaves the target free past it; its bound comes out infinite.
    bool right = true, top = true, left = true, bottom = true;
    bool active = true;
};

// A Game with the records the camera reads and a 16 x 32 player body.
struct CameraWorld {
    Game game;
    // Declared after game, so it binds to an already constructed member.
    Registry& registry = game.registry;

    // The level is centred on the origin: with 3200 wide, its left edge is -1600, as the level
    // test shows.
    explicit CameraWorld(Vector2 levelSize = {3200, 1600}, Vector2 playerAt = {0, 0}) {
        registry.setContext(&game);
        registry.setContext(Screen{});
        // Zoom 6 is the base that an area's zoom factor multiplies, so a factor of 2 gives 12 and
        // 1.5 gives 9.
        registry.setContext(Camera2D{.offset = {0, 0}, .target = {0, 0}, .rotation = 0, .zoom = 6.0f});
        // The level size gives the bounds used when no area holds the target.
        PhysicsWorld::create(registry, levelSize);
        // Boxes are placed by their centres, so this body's bottom is playerAt.y + 16.
        game.player = test::addBox(registry, playerAt, {16, 32});
    }

    // Returns the entity so a test can destroy the area later to stand for a scene change.
    Entity addArea(const Area& area) {
        return registry.createWithComponent(CameraSettings{.min = area.min,
                                                           .max = area.max,
                                                           .set = true,
                                                           .priority = area.priority,
                                                           .zoomFactor = area.zoomFactor,
                                                           .lockedRight = area.right,
                                                           .lockedTop = area.top,
                                                           .lockedLeft = area.left,
                                                           .lockedBottom = area.bottom,
                                                           .active = area.active});
    }

    // Positions are written through the body's pointers, then the bounds are recomputed so they
    // agree with the new centre.
    void movePlayer(Vector2 to) {
        RigidBody& body = registry.get<RigidBody>(game.player);
        *body.positionX = to.x;
        *body.positionY = to.y;
        body.updateBounds();
    }

    // The camera's own state, as opposed to zoom, which reads the Camera2D record the update
    // writes.
    Vector2 target() const { return game.camera.target; }
    float zoom() { return registry.context<Camera2D>().zoom; }

    // One world step at 100 frames a second.
    void step() {
        // The clock moves first so the update sees this frame's time; the glide tests depend on
        // it.
        game.frameStartTime += 0.01;
        Camera::update(game, 0.01f);
    }
};

// Areas are told apart by their zoom factors.
TEST(CameraSettingsChoice, TheAreaThatHoldsThePlayerStrictlyWithTheHighestPriority) {
    struct Case {
        const char* name;
        Vector2 player;
        float zoomFactor; // of the chosen area; 1 is the level
    };
    const std::vector<Case> cases{
        {"inside the first area only", {-50, 0}, 2.0f},
        {"inside both: the higher priority", {50, 0}, 3.0f},
        {"inside the third and fourth: equal priority, the first stored", {50, 300}, 4.0f},
        {"on the first area's left edge", {-100, 0}, 1.0f},
        {"on the first area's top edge", {-50, -100}, 1.0f},
        {"inside a disabled area only", {500, 0}, 1.0f},
        {"in no area", {1000, 1000}, 1.0f},
    };
    for (const Case& c : cases) {
        CameraWorld world;
        // Area one covers -100..100 on both axes at priority 1; area two overlaps it for x in
        // 0..100 at priority 2, so (50, 0) picks factor 3.
        world.addArea({.min = {-100, -100}, .max = {100, 100}, .priority = 1, .zoomFactor = 2});
        world.addArea({.min = {0, -100}, .max = {200, 100}, .priority = 2, .zoomFactor = 3});
        // Two identical areas with equal priority: the one added first, factor 4, wins.
        world.addArea({.min = {0, 200}, .max = {200, 400}, .priority = 5, .zoomFactor = 4});
        world.addArea({.min = {0, 200}, .max = {200, 400}, .priority = 5, .zoomFactor = 5});
        // The highest priority, but inactive, so (500, 0) falls back to the level's factor 1.
        world.addArea(
            {.min = {400, -100}, .max = {600, 100}, .priority = 9, .zoomFactor = 6, .active = false});
        world.movePlayer(c.player);
        // No step is needed: the choice is made from the current body position.
        EXPECT_EQ(Camera::currentSettings(world.game).zoomFactor, c.zoomFactor) << c.name;
    }
}

TEST(CameraSettingsChoice, BoundsOfLockedSidesShrinkByHalfTheViewOthersAreOpen) {
    CameraWorld world;
    // A 2000 x 1000 area at zoom 6: locked left and top move in by the half view to -840 and -410,
    // the open right and bottom go to infinity.
    world.addArea({.min = {-1000, -500}, .max = {1000, 500}, .right = false, .bottom = false});
    const CameraSettings settings = Camera::currentSettings(world.game);
    EXPECT_EQ(settings.min.x, -1000 + halfView.x);
    EXPECT_EQ(settings.min.y, -500 + halfView.y);
    EXPECT_EQ(settings.max.x, infinity);
    EXPECT_EQ(settings.max.y, infinity);
    EXPECT_TRUE(settings.set);
    EXPECT_FALSE(settings.lockedRight);
    EXPECT_TRUE(settings.lockedTop);
}

// The area is 300 wide, less than the 320-wide view, so min and max collapse to its middle, (-100
// + 200) / 2 = 50, wherever the player stands.
TEST(CameraSettingsChoice, AnAreaNarrowerThanTheViewHoldsTheCameraAtItsMiddle) {
    CameraWorld world;
    world.addArea({.min = {-100, -500}, .max = {200, 500}});
    world.movePlayer({150, 0});
    const CameraSettings settings = Camera::currentSettings(world.game);
    EXPECT_EQ(settings.min.x, 50);
    EXPECT_EQ(settings.max.x, 50);
    Camera::snap(world.game);
    EXPECT_EQ(world.target().x, 50);
    // The player's y of 0 already lies inside the shrunk vertical bounds.
    EXPECT_EQ(world.target().y, 0);
}

// A 320 x 100 level: its width equals the view's, and its height is under the view's 180, so both
// axes collapse to 0.
TEST(CameraLevel, ALevelNarrowerThanTheViewKeepsTheTargetAtItsCentre) {
    CameraWorld world({320, 100}, {100, 30});
    const CameraSettings level = Camera::levelSettings(world.game);
    EXPECT_EQ(level.min.x, 0); // exactly the view's width
    EXPECT_EQ(level.max.x, 0);
    EXPECT_EQ(level.min.y, 0);
    EXPECT_EQ(level.max.y, 0);
    Camera::snap(world.game);
    EXPECT_EQ(world.target().x, 0);
    EXPECT_EQ(world.target().y, 0);
    // The player moves away, yet 50 steps leave the target fixed at the centre.
    world.movePlayer({-140, -20});
    for (int k = 0; k < 50; ++k) {
        world.step();
        EXPECT_EQ(world.target().x, 0);
        EXPECT_EQ(world.target().y, 0);
    }
}

TEST(CameraLevel, TheLevelsBoundsHoldUntilAnAreaIsEntered) {
    // At -1590 the player is 10 pixels inside the left edge; the target stops at -1600 + 160 =
    // -1440.
    CameraWorld world({3200, 1600}, {-1590, 0});
    Camera::snap(world.game);
    EXPECT_EQ(world.target().x, -1600 + halfView.x);
    // No area holds the player, so the base zoom stays.
    EXPECT_EQ(world.zoom(), 6.0f);
}

TEST(CameraDesiredPosition, ClampsRightLeftBottomTopInThatOrder) {
    // The bounds are crossed (min 50 > max -50), so the order of the four clamps decides the
    // result.
    const Bounds body{{-8, -16}, {8, 16}}; // centre (0, 0)
    CameraSettings crossed{.min = {50, 50}, .max = {-50, -50}};
    crossed.lockedRight = crossed.lockedLeft = crossed.lockedTop = crossed.lockedBottom = true;
    // Left comes after right and top after bottom, so they win.
    const Vector2 clamped = Camera::desiredPosition(crossed, body, {0, 0});
    // Clamped to max -50 first, then to min 50.
    EXPECT_EQ(clamped.x, 50);
    EXPECT_EQ(clamped.y, 50);

    // With left and top open, only the clamps to max remain, giving -50 on each axis.
    CameraSettings open = crossed;
    open.lockedLeft = open.lockedTop = false;
    const Vector2 onlyRightAndBottom = Camera::desiredPosition(open, body, {0, 0});
    EXPECT_EQ(onlyRightAndBottom.x, -50);
    EXPECT_EQ(onlyRightAndBottom.y, -50);

    // Against NaN bounds no clamp moves the given position, so (7, -3) comes back as it is.
    CameraSettings notANumber = crossed;
    notANumber.min = notANumber.max = {std::nanf(""), std::nanf("")};
    const Vector2 unchanged = Camera::desiredPosition(notANumber, body, {7, -3});
    EXPECT_EQ(unchanged.x, 7);
    EXPECT_EQ(unchanged.y, -3);
}

// Below a fifth of full deflection the look is 0; above it, deflection times 80 with its sign, so
// 0.25 gives 20 and -1 gives -80.
TEST(CameraLookAhead, OnlyFromAFifthOfTheStickOnAndEightyPixelsAtFullDeflection) {
    struct Case {
        Vector2 stick;
        Vector2 look;
    };
    const std::vector<Case> cases{
        {{0.1f, 0.0f}, {0, 0}},   {{0.0f, -0.19f}, {0, 0}}, {{0.12f, 0.12f}, {0, 0}},
        {{0.25f, 0.0f}, {20, 0}}, {{1.0f, 0.0f}, {80, 0}},  {{0.0f, -1.0f}, {0, -80}},
    };
    for (const Case& c : cases) {
        const Vector2 look = Camera::lookAhead(c.stick);
        EXPECT_FLOAT_EQ(look.x, c.look.x) << c.stick.x << ", " << c.stick.y;
        EXPECT_FLOAT_EQ(look.y, c.look.y) << c.stick.x << ", " << c.stick.y;
    }
}

TEST(CameraFollow, AtRestSmallMovesAreTakenAtOnce) {
    CameraWorld world;
    Camera::snap(world.game);
    // Five pixels or less from rest is taken in one step with no chase started.
    world.movePlayer({3, 4}); // 5 pixels away
    world.step();
    EXPECT_EQ(world.target().x, 3);
    EXPECT_EQ(world.target().y, 4);
    EXPECT_EQ(world.game.camera.followRamp, 0.0f);
}

// Six pixels is past the at-once limit, so a chase starts and followRamp begins to grow.
TEST(CameraFollow, ALargerMoveIsChasedAtASpeedThatGrowsWithTheDistance) {
    CameraWorld world;
    Camera::snap(world.game);
    world.movePlayer({6, 0});
    world.step();
    // (cbrt(6) + 6) x 8 pixels a second for 0.01 s.
    const float firstStep = 0.01f * (std::cbrt(6.0f) + 6.0f) * 8.0f;
    EXPECT_FLOAT_EQ(world.target().x, firstStep);
    EXPECT_FLOAT_EQ(world.game.camera.followRamp, 0.005f);
    // 5.375 pixels remain before this step, still over 5, so it moves only about 0.57 and leaves
    // about 4.8.
    world.step();
    EXPECT_LT(world.target().x, 6.0f);
    // Within 5 pixels early in a chase: taken at once.
    world.step();
    // Now under 5 pixels while the ramp is still small, so the rest is taken and the ramp returns
    // to 0.
    EXPECT_EQ(world.target().x, 6.0f);
    EXPECT_EQ(world.game.camera.followRamp, 0.0f);
}

// The distance taken at once shrinks as the chase goes on; the loop runs until the ramp drops back
// to 0 and keeps the distance left before that last step.
TEST(CameraFollow, AfterTenChasingStepsOnlyATenthOfAPixelIsTakenAtOnce) {
    CameraWorld world;
    Camera::snap(world.game);
    world.movePlayer({300, 0});
    float distanceBefore = 300;
    int steps = 0;
    do {
        distanceBefore = 300 - world.target().x;
        world.step();
        ++steps;
        // Guards against a chase that never ends.
        ASSERT_LT(steps, 10000);
    } while (world.game.camera.followRamp > 0.0f);
    EXPECT_GT(steps, 10);
    EXPECT_LE(distanceBefore, 0.1f);
    EXPECT_EQ(world.target().x, 300);
}

TEST(CameraFollow, LeavingEveryAreaKeepsTheLastAreasBoundsAndZoom) {
    CameraWorld world;
    // The player starts at the origin, inside this area.
    world.addArea({.min = {-500, -500}, .max = {500, 500}, .zoomFactor = 2.0f});
    Camera::snap(world.game);
    world.step();
    // Outside every area, but the last area's settings stay rather than the level's.
    world.movePlayer({600, 0});
    world.step();
    const CameraSettings kept = world.game.camera.currentSettings;
    EXPECT_EQ(kept.zoomFactor, 2.0f);
    EXPECT_EQ(kept.max.x, 500 - 80); // the half view at zoom 12
    // 6 x 2; at zoom 12 the half view is 160 x 6 / 12 = 80.
    EXPECT_EQ(world.zoom(), 12.0f);
}

// The first update writes the new zoom but still shrinks bounds with the old half view of 160; the
// next uses 80.
TEST(CameraFollow, AZoomFactorReachesTheBoundsOneStepLate) {
    CameraWorld world;
    world.addArea({.min = {-500, -500}, .max = {500, 500}, .zoomFactor = 2.0f});
    world.step();
    EXPECT_EQ(world.zoom(), 12.0f);
    EXPECT_EQ(world.game.camera.currentSettings.min.x, -500 + 160); // still the zoom of 6
    world.step();
    EXPECT_EQ(world.game.camera.currentSettings.min.x, -500 + 80);
}

// Two areas side by side at x = 0, neither locking its left or right side;
// the left one locks the top, the right one does not, and a player 150 above
// the middle wants a target above the left one's top bound.
struct LockChange : CameraWorld {
    // The player snaps at x = -10 inside the left area, whose locked top holds the target at -200
    // + 90 = -110, then moves to x = 10 in the right area; rightMin lets that area's top differ.
    LockChange(bool rightLocksTop, Vector2 rightMin) {
        addArea({.min = {-1000, -200}, .max = {0, 200}, .right = false, .left = false});
        addArea({.min = rightMin, .max = {1000, 200}, .right = false, .top = rightLocksTop, .left = false});
        movePlayer({-10, -150});
        // A known clock so blendEnd can be checked exactly.
        game.frameStartTime = 100.0;
        Camera::snap(game);
        movePlayer({10, -150});
    }
};

// The right area does not lock its top, so losing the lock starts a glide on y only.
TEST(CameraGlide, AChangeOfLockedSidesGlidesThatAxisOverOneSecond) {
    LockChange world(false, {0, -200});
    EXPECT_EQ(world.target().y, -200 + halfView.y);
    std::vector<float> ys;
    for (int k = 0; k < 150; ++k) {
        world.step();
        ys.push_back(world.target().y);
    }
    EXPECT_TRUE(world.game.camera.blendY);
    EXPECT_FALSE(world.game.camera.blendX);
    // The glide starts on the first step at 100.01 and lasts one second.
    EXPECT_DOUBLE_EQ(world.game.camera.blendEnd, 100.01 + 1.0);
    // x is chased as usual and arrives long before the glide ends.
    EXPECT_EQ(world.target().x, 10);
    // y eases out of -110: half-way at the half second, -150 at the end.
    EXPECT_NEAR(ys[0], -110.0f, 0.01f);
    EXPECT_LT(ys[50], -115.0f);
    EXPECT_GT(ys[50], -145.0f);
    // 150 steps run past the one second glide, so y rests at the player's -150.
    EXPECT_EQ(ys.back(), -150.0f);
    // The glide only ever rises towards -150, never back.
    for (size_t k = 1; k < ys.size(); ++k) {
        EXPECT_LE(ys[k], ys[k - 1]) << k;
    }
}

// The player steps one pixel across the border between two areas, the
// first locking one side and the second not, so the target never needs a
// chase and shows the glide itself: from the first area's bound to the
// player along (1 - cos(pi t)) / 2, t the second since the change.
struct SideGlideCase {
    const char* name;
    Area first;
    Area second;
    Vector2 from;
    Vector2 to;
    bool alongX;
    float start;
    float end;
};

// In each case the second area drops the one lock the first holds, so only that axis glides.
TEST(CameraGlide, LosingALockedSideGlidesThatAxisWithACosineEaseOverOneSecond) {
    const std::vector<SideGlideCase> cases{
        {"top",
         {.min = {-1000, -200}, .max = {0, 200}, .right = false, .left = false},
         {.min = {0, -200}, .max = {1000, 200}, .right = false, .top = false, .left = false},
         {-0.5f, -150},
         {0.5f, -150},
         false,
         -200 + halfView.y,
         -150},
        {"bottom",
         {.min = {-1000, -200}, .max = {0, 200}, .right = false, .left = false},
         {.min = {0, -200}, .max = {1000, 200}, .right = false, .left = false, .bottom = false},
         {-0.5f, 150},
         {0.5f, 150},
         false,
         200 - halfView.y,
         150},
        {"left",
         {.min = {-200, -1000}, .max = {1000, 0}, .right = false, .top = false, .bottom = false},
         {.min = {-200, 0}, .max = {1000, 1000}, .right = false, .top = false, .left = false, .bottom = false},
         {-150, -0.5f},
         {-150, 0.5f},
         true,
         -200 + halfView.x,
         -150},
        {"right",
         {.min = {-1000, -1000}, .max = {200, 0}, .top = false, .left = false, .bottom = false},
         {.min = {-1000, 0}, .max = {200, 1000}, .right = false, .top = false, .left = false, .bottom = false},
         {150, -0.5f},
         {150, 0.5f},
         true,
         200 - halfView.x,
         150},
    };
    for (const SideGlideCase& glide : cases) {
        CameraWorld world;
        world.addArea(glide.first);
        world.addArea(glide.second);
        world.movePlayer(glide.from);
        // A known clock so the glide's timing can be measured.
        world.game.frameStartTime = 100.0;
        Camera::snap(world.game);
        world.movePlayer(glide.to);
        const auto along = [&](Vector2 v) { return glide.alongX ? v.x : v.y; };
        const auto across = [&](Vector2 v) { return glide.alongX ? v.y : v.x; };
        // The snap leaves the target at the first area's bound, not at the player.
        ASSERT_EQ(along(world.target()), glide.start) << glide.name;

        std::vector<Vector2> targets;
        // targets[k] lies k hundredths of a second into the glide, which starts on the first step.
        for (int k = 0; k <= 100; ++k) {
            world.step();
            targets.push_back(world.target());
        }
        // The other axis moves one pixel, under the at-once limit, so it arrives in the first
        // step.
        EXPECT_EQ(across(targets[0]), across(glide.to)) << glide.name;
        for (const int k : {0, 25, 50, 75}) {
            // At k = 25, (1 - cos(pi / 4)) / 2 ≈ 0.146 of the way.
            const double eased = (1.0 - std::cos(std::numbers::pi * 0.01 * k)) / 2.0;
            EXPECT_NEAR(along(targets[k]), glide.start + eased * (glide.end - glide.start), 0.05)
                << glide.name << " after " << k << " steps";
        }
        // One second in, the glide is over and the target stands exactly at the end.
        EXPECT_EQ(along(targets[100]), glide.end) << glide.name;
    }
}

TEST(CameraGlide, EqualLocksWithOtherBoundsClampAtOnceAndChase) {
    // Both areas lock the top, but the right one's top is -400, giving a bound of -310 that no
    // longer holds the player's -150.
    LockChange world(true, {0, -400});
    world.step();
    EXPECT_FALSE(world.game.camera.blendY);
    EXPECT_FALSE(world.game.camera.blendX);
    // The new top bound lets the target rise to the player; the chase closes
    // the 40 pixels without waiting for a glide.
    EXPECT_LT(world.target().y, -110.0f);
    for (int k = 0; k < 200; ++k) {
        world.step();
    }
    EXPECT_EQ(world.target().y, -150);
}

// The glide's end is read from frameStartTime, not from counting steps.
TEST(CameraGlide, TheGlideRunsOnTheFrameClockAndEndsDuringAPause) {
    LockChange world(false, {0, -200});
    world.step();
    ASSERT_NEAR(world.target().y, -110.0f, 0.01f);
    // A pause menu held the steps back for two seconds of frames: the glide
    // is over, and the chase alone moves the target towards -150.
    world.game.frameStartTime += 2.0;
    const Vector2 delta{10.0f - world.target().x, -150.0f - world.target().y};
    const float distance = std::hypot(delta.x, delta.y);
    const float before = world.target().y;
    world.step();
    // The chase moves along the straight line to the desired point, so the y share is the step
    // times delta.y / distance.
    const float chaseStep = 0.01f * (std::cbrt(distance) + distance) * 8.0f;
    EXPECT_NEAR(world.target().y, before + chaseStep * delta.y / distance, 0.001f);
}

TEST(CameraSnap, StandsAtThePlayerAtOnceAndForgetsTheChase) {
    CameraWorld world;
    Camera::snap(world.game);
    world.movePlayer({400, 100});
    world.step();
    ASSERT_GT(world.game.camera.followRamp, 0.0f);
    // Set by hand so the test can see that snap clears them.
    world.game.camera.blendFromValid = true;
    world.game.camera.blendEnd = 7.0;
    Camera::snap(world.game);
    EXPECT_EQ(world.target().x, 400);
    EXPECT_EQ(world.target().y, 100);
    EXPECT_EQ(world.game.camera.followRamp, 0.0f);
    EXPECT_FALSE(world.game.camera.blendFromValid);
    EXPECT_EQ(world.game.camera.blendEnd, 0.0);
    const Camera2D& camera = world.registry.context<Camera2D>();
    EXPECT_EQ(camera.target.x, 400);
    // Snap writes the Camera2D record too, at the base zoom here.
    EXPECT_EQ(camera.zoom, 6.0f);
}

TEST(CameraSnap, SceneEntryForgetsTheOldSettingsAndTakesTheNewAnchor) {
    CameraWorld world;
    world.addArea({.min = {-500, -500}, .max = {500, 500}, .zoomFactor = 2.0f});
    world.step();
    // As in the leaving-area test, an ordinary update would keep the area's factor of 2.
    world.movePlayer({900, 100}); // outside: the old area would stay in force
    Camera::snapOnSceneEntry(world.game);
    // Scene entry resets to the level's settings, factor 1.
    EXPECT_EQ(world.game.camera.currentSettings.zoomFactor, 1.0f);
    EXPECT_EQ(world.target().x, 900);
    EXPECT_EQ(world.game.camera.anchorY, 116 - 492); // the body's bottom - 492
    // The first update afterwards sees no change.
    world.step();
    EXPECT_FALSE(world.game.camera.blendFromValid);
}

// Scene entry must shrink the level bounds with the base zoom's half view of 160; the old zoom of
// 9 would give 160 x 6 / 9 ≈ 106.7 and a target of about -1493.
TEST(CameraSnap, SceneEntryFromAZoomedAreaKeepsTheViewInsideTheNewLevel) {
    CameraWorld world;
    const Entity area = world.addArea({.min = {-500, -500}, .max = {500, 500}, .zoomFactor = 1.5f});
    world.step();
    world.step(); // the zoom of 9 is now written
    ASSERT_EQ(world.zoom(), 9.0f);
    // Removing the area stands for leaving the old scene.
    world.registry.destroy(area); // the old scene's area is gone
    world.movePlayer({-1590, 0}); // at the new level's left edge
    Camera::snapOnSceneEntry(world.game);
    EXPECT_EQ(world.target().x, -1600 + halfView.x);
    EXPECT_EQ(world.zoom(), 6.0f);
}

// A landing moves the anchor to the body's bottom - 492 only when that is more than 48 above or
// more than 32 below the current anchor.
TEST(CameraAnchor, ALandingOutsideTheBandMovesTheAnchor) {
    struct Case {
        float bodyBottom;
        float anchorAfter;
    };
    // The anchor stands at 0; a landing anchor is the bottom - 492.
    const std::vector<Case> cases{
        {492 - 48, 0},   // 48 above: inside the band
        {492 - 49, -49}, // 49 above: moves
        {492 + 32, 0},   // 32 below: inside
        {492 + 33, 33},  // 33 below: moves
    };
    for (const Case& c : cases) {
        CameraWorld world;
        // Without the hook, playerLanded would not reach the camera.
        Camera::connectLandingHook(world.game);
        // The body is 32 tall, so its centre sits 16 above the bottom being tested.
        world.movePlayer({0, c.bodyBottom - 16});
        world.game.camera.anchorY = 0;
        // Calls the landing directly, with no physics step.
        world.registry.context<PhysicsWorld>().playerLanded(world.registry);
        EXPECT_EQ(world.game.camera.anchorY, c.anchorAfter) << c.bodyBottom;
    }
}

// The player starts at y = 100 and falls onto a floor at 128; its bottom on landing sets the
// anchor.
TEST(CameraAnchor, ThePhysicsStepMovesItWhenThePlayerLands) {
    CameraWorld world({640, 320}, {0, 100});
    // The holder type is registered before it is added to the player.
    test::registerGroundFlagsHolder(world.registry);
    world.registry.add(world.game.player, test::GroundFlagsHolder{});
    test::addFloor(world.registry, 128);
    Camera::connectLandingHook(world.game);

    const auto landed = [&] {
        return world.registry.get<test::GroundFlagsHolder>(world.game.player).flags.landed;
    };
    int steps = 0;
    // Capped at 500 steps so a player that never lands fails the assert instead of hanging.
    while (!landed() && steps < 500) {
        PhysicsWorld::step(world.registry, world.game.player, 0.0, 0.01f);
        ++steps;
    }
    ASSERT_TRUE(landed());
    // 128 - 492, far more than 48 above the anchor of 0.
    EXPECT_NEAR(world.game.camera.anchorY, -364.0f, 1.0f);
}

// A player that a wheel has handed a 64 x 32 platform at (300, 50), in the
// given state of its "default" machine.
struct SteeringWorld : CameraWorld {
    // Members are built after the CameraWorld base, so registry and the physics world already
    // exist here.
    Entity platform = test::addBox(registry, {300, 50}, {64, 32});

    explicit SteeringWorld(StateFunction playerState = Player::controlState) {
        PlayerStateData data;
        // The player serves as its own wheel; the link points to the platform.
        data.steering = SteeringLink{.wheel = game.player, .controlled = platform};
        registry.add(game.player, data);
        // Sets the player's "default" state machine to the given state.
        setDefaultState({&registry, 0.0, game.player}, playerState);
    }
};

// The platform is looked at only while the player is in controlState and the platform still
// exists; a kept link alone is not enough.
TEST(CameraTarget, TheSteeredEntityWhileThePlayerSteersElseThePlayer) {
    struct Case {
        const char* name;
        StateFunction state;
        bool platformGone;
        bool steered; // the camera looks at the platform
    };
    const std::vector<Case> cases{
        {"steering", Player::controlState, false, true},
        {"the wheel given back: the link stays, the state does not", Player::idleState, false, false},
        {"the steered platform destroyed", Player::controlState, true, false},
    };
    for (const Case& c : cases) {
        SteeringWorld world(c.state);
        if (c.platformGone) {
            world.registry.destroy(world.platform);
        }
        EXPECT_EQ(Camera::target(world.game), c.steered ? world.platform : world.game.player) << c.name;
    }
    // A player with no PlayerStateData at all.
    CameraWorld unlinked;
    EXPECT_EQ(Camera::target(unlinked.game), unlinked.game.player) << "a player that never steered";
}

// A player on a 16 x 160 ladder at (-100, -40), in the given state of its
// "default" machine.
struct ClimbingWorld : CameraWorld {
    // Same pattern as SteeringWorld, with a ladder link in place of a steering link.
    Entity ladder = test::addBox(registry, {-100, -40}, {16, 160});

    explicit ClimbingWorld(StateFunction playerState) {
        PlayerStateData data;
        data.ladder = ladder;
        registry.add(game.player, data);
        setDefaultState({&registry, 0.0, game.player}, playerState);
    }
};

// The ladder wins only while the player is in climbState and the ladder exists.
TEST(CameraTarget, TheLadderWhileThePlayerClimbsItElseThePlayer) {
    struct Case {
        const char* name;
        StateFunction state;
        bool ladderGone;
        bool onLadder; // the camera looks at the ladder
    };
    const std::vector<Case> cases{
        {"climbing", Player::climbState, false, true},
        {"off the ladder: the link stays, the state does not", Player::idleState, false, false},
        {"the ladder destroyed", Player::climbState, true, false},
    };
    for (const Case& c : cases) {
        ClimbingWorld world(c.state);
        if (c.ladderGone) {
            world.registry.destroy(world.ladder);
        }
        EXPECT_EQ(Camera::target(world.game), c.onLadder ? world.ladder : world.game.player) << c.name;
    }
    // Snap stands at the ladder's centre, not at the player at the origin.
    ClimbingWorld climbing(Player::climbState);
    Camera::snap(climbing.game);
    EXPECT_EQ(climbing.target().x, -100);
    EXPECT_EQ(climbing.target().y, -40);
}

TEST(CameraTarget, SnapUpdateAndAnchorFollowTheSteeredPlatform) {
    SteeringWorld world;
    Camera::snap(world.game);
    EXPECT_EQ(world.target().x, 300);
    EXPECT_EQ(world.target().y, 50);
    // The platform's bottom is 50 + 16 = 66.
    EXPECT_EQ(Camera::anchorY(world.game), 66 - 492); // the platform's bottom - 492

    // Pushed 3 pixels a step, the view keeps up step by step.
    for (int i = 1; i <= 20; ++i) {
        // Fetched fresh on each pass rather than kept across steps.
        RigidBody& body = world.registry.get<RigidBody>(world.platform);
        *body.positionX = 300.0f + 3.0f * static_cast<float>(i);
        body.updateBounds();
        world.step();
        // Each 3-pixel push is under the 5-pixel at-once limit, so the target matches the platform
        // every step.
        EXPECT_EQ(world.target().x, *body.positionX) << "step " << i;
    }
    // 300 + 3 x 20.
    EXPECT_EQ(world.registry.context<Camera2D>().target.x, 360);

    // Given back, the view chases the player again.
    setDefaultState({&world.registry, 0.0, world.game.player}, Player::idleState);
    // 500 steps give the chase back from 360 to the player at the origin time to finish.
    for (int i = 0; i < 500; ++i) {
        world.step();
    }
    EXPECT_EQ(world.target().x, 0);
    EXPECT_EQ(world.target().y, 0);
}

// The area covers the platform at (300, 50) but not the player at the origin, so factor 2 shows
// the area is chosen by the platform.
TEST(CameraTarget, AnAreaIsChosenByTheSteeredPlatformsPosition) {
    SteeringWorld world;
    world.addArea({.min = {200, -100}, .max = {400, 200}, .zoomFactor = 2});
    EXPECT_EQ(Camera::currentSettings(world.game).zoomFactor, 2.0f)
        << "the platform is inside, the player not";
}

} // namespace
} // namespace zvz
