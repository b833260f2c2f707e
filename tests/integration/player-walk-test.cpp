// The game on the demo village, played with real keys: the start-up's own
// steps load the demo project and enter the village, the X server's test
// extension holds A for a second and then taps the space bar on the game's
// window, and the game's loop runs in this process frame by frame (100 a
// second, one world step each), drawing every frame into the window. The
// window's picture before and after shows the player's sprite moved.
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "physics/ladder.hpp"
#include "physics/physics-world.hpp"
#include "platform/paths.hpp"
#include "player/player-component.hpp"
#include "support/village-loop.hpp"
#include "view/camera.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <raylib.h>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

// The cap and the trousers of the demo's player sheet: no other sheet of the
// demo has these colours, and every frame shows one of them.
constexpr uint32_t capRed = 0xd0403c;
constexpr uint32_t trousers = 0x574476;
// The face of the player's shield and the steel of its blade.
constexpr uint32_t shieldFace = 0x3a64c4;
constexpr uint32_t steel = 0xe2eaf2;
// Half the side of the square looked at around the player's centre on
// screen: the sprite is 16 x 32 pixels of the sheet, drawn 6 times as large.
constexpr int around = 120;

class PlayerWalk : public test::VillageLoop {
  protected:
    void SetUp() override { enterVillage(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR); }

    Vector2 onScreen(Vector2 world) { return GetWorldToScreen2D(world, game.registry.context<Camera2D>()); }
    // Pixels of the player's own colours in the square around `screen`.
    int playerPixelsAround(Vector2 screen) {
        const int x = static_cast<int>(screen.x) - around;
        const int y = static_cast<int>(screen.y) - around;
        const std::vector<uint32_t> read = probe.pixels(x, y, 2 * around, 2 * around);
        return static_cast<int>(
            std::ranges::count_if(read, [](uint32_t pixel) { return pixel == capRed || pixel == trousers; }));
    }

    // The pixels of `colour` in the square around `screen`, as their
    // horizontal offsets from it.
    std::vector<int> offsetsOf(uint32_t colour, Vector2 screen) {
        const int x = static_cast<int>(screen.x) - around;
        const int y = static_cast<int>(screen.y) - around;
        const std::vector<uint32_t> read = probe.pixels(x, y, 2 * around, 2 * around);
        std::vector<int> offsets;
        for (size_t i = 0; i < read.size(); ++i) {
            if (read[i] == colour) {
                offsets.push_back(static_cast<int>(i % (2 * around)) - around);
            }
        }
        return offsets;
    }
    // The window's picture in the build tree, for a person to look at.
    void keepPicture(const std::string& name) {
        Image picture = LoadImageFromScreen();
        ExportImage(picture, (std::string(ZVZ_PICTURE_DIR) + "/" + name).c_str());
        UnloadImage(picture);
    }
    PlayerStateData& movement() { return game.registry.get<PlayerStateData>(game.player); }
};

TEST_F(PlayerWalk, AHeldForASecondWalksLeftAndTheSpaceBarJumps) {
    // Standing where the village puts it, on the ground.
    Vector2 start = playerCentre();
    ASSERT_TRUE(framesUntil([&] {
        const Vector2 previous = start;
        start = playerCentre();
        return start.y == previous.y;
    })) << "the player comes to rest";
    const Vector2 startOnScreen = onScreen(start);
    ASSERT_GT(playerPixelsAround(startOnScreen), 0) << "the player is drawn where it stands";

    // The village starts at its east end, with the road west ahead.
    keyboard.press(KEY_A);
    ASSERT_TRUE(framesUntil([&] { return actionDown(GameAction::left); }));
    frames(100);
    keyboard.release(KEY_A);
    ASSERT_TRUE(framesUntil([&] { return !actionDown(GameAction::left); }));
    frames(20);
    const Vector2 walked = playerCentre();
    EXPECT_GT(start.x - walked.x, 48.0f) << "a second of walking goes a few tiles";
    EXPECT_NEAR(walked.y, start.y, 0.5f) << "walking keeps to the ground";
    const Vector2 walkedOnScreen = onScreen(walked);
    ASSERT_GT(startOnScreen.x - walkedOnScreen.x, 2.0f * around)
        << "the camera lets the player move on screen";
    EXPECT_GT(playerPixelsAround(walkedOnScreen), 0) << "the sprite stands where the body went";
    EXPECT_EQ(playerPixelsAround(startOnScreen), 0) << "and no longer where it started";

    keyboard.press(KEY_SPACE);
    ASSERT_TRUE(framesUntil([&] { return actionDown(GameAction::faceDown); }));
    float highest = walked.y;
    for (int i = 0; i < 20; ++i) {
        frame();
        highest = std::min(highest, playerCentre().y);
    }
    keyboard.release(KEY_SPACE);
    EXPECT_LT(highest, walked.y - 16.0f) << "the jump lifts the player more than a tile";
    EXPECT_GT(playerPixelsAround(onScreen(playerCentre())), 0) << "the sprite rises with the body";
    ASSERT_TRUE(framesUntil([&] { return std::abs(playerCentre().y - walked.y) < 0.5f; }))
        << "and comes down again";
    EXPECT_GT(playerPixelsAround(onScreen(playerCentre())), 0);
}

// Sheets show their figures facing left and the game mirrors a sprite whose
// entity faces right, so the hero faces the way he walks: his shield is
// ahead of his body while he walks, and at the end of a swing the blade is
// ahead, on the side its hits land.
TEST_F(PlayerWalk, TheHeroFacesTheWayHeWalksAndSwingsThatWay) {
    struct Way {
        int key;
        GameAction action;
        int sign;
        const char* picture;
    };
    // West first: the village starts at its east end, where there is no
    // room to walk east.
    for (const Way& way : {Way{KEY_A, GameAction::left, -1, "hero-facing-left.png"},
                           Way{KEY_D, GameAction::right, 1, "hero-facing-right.png"}}) {
        holdUntil(way.key, way.action);
        frames(40);
        const std::vector<int> shield = offsetsOf(shieldFace, onScreen(playerCentre()));
        letGo(way.key, way.action);
        frames(20);
        ASSERT_FALSE(shield.empty()) << "the shield is drawn";
        EXPECT_TRUE(std::ranges::all_of(shield, [&](int dx) { return dx * way.sign > 0; }))
            << "walking " << way.picture << ", the shield is ahead";

        holdUntil(KEY_LEFT_CONTROL, GameAction::faceLeft);
        letGo(KEY_LEFT_CONTROL, GameAction::faceLeft);
        const AnimationComponent& sword = game.registry.get<AnimationComponent>(game.playerWeapon);
        ASSERT_TRUE(framesUntil([&] {
            return sword.animation->name == "SwordV2_1" &&
                   sword.frameIndex + 1 == sword.animation->frames.size();
        })) << "the swing reaches its last frame";
        const std::vector<int> blade = offsetsOf(steel, onScreen(playerCentre()));
        keepPicture(way.picture);
        ASSERT_FALSE(blade.empty()) << "the blade is drawn";
        EXPECT_TRUE(std::ranges::all_of(blade, [&](int dx) { return dx * way.sign > 0; }))
            << way.picture << ": the blade is ahead at the end of the swing";
        frames(60);
    }
}

// The rooftop ladder rises through the eave: W climbs it to the top, where
// the player stands on the roof; S there climbs back down; A walks off along
// the roof, which reaches west of the ladder.
TEST_F(PlayerWalk, TheRooftopLadderIsClimbedToTheTopAndLeftAlongTheRoof) {
    const std::span<const Entity> ladders = game.registry.storageFor<LadderComponent>().set().dense();
    ASSERT_EQ(ladders.size(), 1u) << "the village has its ladder";
    const std::optional<Entity> ladder = ladders.front();
    const RigidBody& rungs = game.registry.get<RigidBody>(*ladder);
    const float ladderX = (rungs.aabbMin.x + rungs.aabbMax.x) / 2.0f;
    const float roof = rungs.aabbMin.y + 1.0f;
    placePlayer(ladderX, rungs.aabbMax.y);
    frames(20);
    const float ground = playerCentre().y;

    holdUntil(KEY_W, GameAction::up);
    ASSERT_TRUE(framesUntil([&] { return movement().ladder.has_value(); })) << "W takes hold of the ladder";
    EXPECT_EQ(Camera::target(game), *ladder) << "the view follows the ladder, not the climber";
    ASSERT_TRUE(framesUntil([&] { return !movement().ladder; }, 600)) << "the climb ends at the top";
    EXPECT_EQ(Camera::target(game), game.player) << "and the player again once off it";
    letGo(KEY_W, GameAction::up);
    frames(50);
    EXPECT_NEAR(playerCentre().y + 14.0f, roof, 1.0f) << "the player stands on the roof";
    EXPECT_FALSE(movement().ladder);

    holdUntil(KEY_S, GameAction::down);
    ASSERT_TRUE(framesUntil([&] { return movement().ladder.has_value(); })) << "S at the top climbs down";
    frames(60);
    EXPECT_GT(playerCentre().y + 14.0f, roof + 16.0f) << "down through the eave";
    letGo(KEY_S, GameAction::down);

    holdUntil(KEY_W, GameAction::up);
    ASSERT_TRUE(framesUntil([&] { return !movement().ladder; }, 600));
    letGo(KEY_W, GameAction::up);
    frames(20);
    holdUntil(KEY_A, GameAction::left);
    frames(80);
    letGo(KEY_A, GameAction::left);
    frames(20);
    EXPECT_GT(ladderX - playerCentre().x, 32.0f) << "A walks off along the roof";
    EXPECT_NEAR(playerCentre().y + 14.0f, roof, 1.0f) << "and the roof carries the player";
    EXPECT_LT(playerCentre().y, ground - 64.0f);
}

} // namespace
} // namespace zvz
