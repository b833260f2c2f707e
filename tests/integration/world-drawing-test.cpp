// The world as the window shows it: the small drawn world's layer, sprites,
// tints, queued shapes and body outlines where the camera puts them, read
// back from a picture of the window's size.
#include "actor/debug-draw-queue.hpp"
#include "actor/invincibility.hpp"
#include "devices/fog-of-war.hpp"
#include "integration/small-drawn-world.hpp"
#include "monsters/forest-boss.hpp"
#include "support/physics-bodies.hpp"
#include "support/window-environment.hpp"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using test::at;
using test::countOf;

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "world drawing"));

// The player's body spans world x -8 to 8: its left edge is at screen x 912.
int playerOutline(const test::Picture& picture, Color colour) {
    return countOf(picture, colour, 900, 520, 20, 40);
}

TEST(WorldDrawing, TheLayerSpritesAndTintsStandWhereTheCameraPutsThem) {
    test::SmallDrawnWorld world;
    const test::Picture picture = world.drawn();
    EXPECT_EQ(at(picture, {100, 50}), test::layerBlue);
    EXPECT_EQ(at(picture, {40, 8}), test::layerRed);
    EXPECT_EQ(at(picture, {30, 8}), test::layerBlue);
    EXPECT_EQ(at(picture, {-40, 0}), test::spriteYellow);
    // Unlayered sprites go from the last stored to the first: the first is on top.
    EXPECT_EQ(at(picture, {-40, 40}), test::firstGreen);
    EXPECT_EQ(at(picture, {40, 40}), test::tintCyan);
    // The player has no sprite: the layer shows through its body.
    EXPECT_EQ(at(picture, {0, 0}), test::layerBlue);
    EXPECT_EQ(playerOutline(picture, test::outlineRed), 0);
}

TEST(WorldDrawing, AForestBossColourRectangleLiesUnderEveryOther) {
    test::SmallDrawnWorld world;
    Registry& registry = world.registry;
    // Stored first, the boss's rectangle would otherwise be drawn last.
    const Entity boss = test::addStillBody(registry, {-80, -40}, {8, 8});
    registry.add(boss, ForestBoss{});
    registry.add(boss, Tint{test::spriteYellow});
    registry.add(test::addStillBody(registry, {-80, -40}, {8, 8}), Tint{test::tintCyan});
    EXPECT_EQ(at(world.drawn(), {-80, -40}), test::tintCyan);
}

TEST(WorldDrawing, TheCameraMovesThePicture) {
    test::SmallDrawnWorld world;
    world.registry.context<PhysicsWorld>().levelBounds = {{-2000, -2000}, {2000, 2000}};
    RigidBody& player = world.registry.get<RigidBody>(world.game.player);
    *player.positionX = 40.0f;
    player.updateBounds();
    Camera::snap(world.game);
    const test::Picture picture = world.drawn();
    // The red tile at world (40, 8) now stands in the screen's centre column.
    EXPECT_EQ(at(picture, {0, 8}), test::layerRed);
    EXPECT_EQ(at(picture, {-80, 0}), test::spriteYellow);
}

TEST(WorldDrawing, AHiddenLayeredSpriteIsNotDrawnAndQueuedShapesLastOneFrame) {
    test::SmallDrawnWorld world;
    const Entity yellow = world.registry.context<DrawList>().layers->set().dense()[1];
    world.registry.add(yellow, Invisible{});
    // Invisible does not hide an unlayered sprite.
    world.registry.add(world.registry.context<DrawList>().bodies->set().dense()[2], Invisible{});
    debugDraw(world.registry,
              DebugRectangle{.min = {60, -40}, .max = {70, -30}, .filled = true, .color = WHITE});

    const test::Picture first = world.drawn();
    EXPECT_EQ(at(first, {-40, 0}), test::layerBlue);
    EXPECT_EQ(at(first, {-40, 40}), test::firstGreen);
    EXPECT_EQ(at(first, {65, -35}), test::outlineWhite);
    EXPECT_TRUE(world.registry.context<DebugDrawQueue>().commands.empty());
    const test::Picture second = world.drawn();
    EXPECT_EQ(at(second, {65, -35}), test::layerBlue);
}

// The player drawn magenta at the origin; arm, shield, weapon and lens as
// green squares of their own in a row above him, so each shows apart.
struct BlinkingPlayerWorld : test::SmallDrawnWorld {
    static constexpr std::array<Vector2, 4> layerSpots{{{-24, -40}, {-8, -40}, {8, -40}, {24, -40}}};
    Texture2D layerGreen = test::filledTexture(16, 16, test::firstGreen);

    BlinkingPlayerWorld() {
        registry.add(game.player, TextureComponent{.texture = magenta});
        registry.add(game.player, DrawLayerComponent{.layer = 5, .order = nextDrawOrder(registry)});
        game.playerArm = test::addSprite(registry, layerSpots[0], layerGreen, 5);
        game.playerShield = test::addSprite(registry, layerSpots[1], layerGreen, 5);
        game.playerWeapon = test::addSprite(registry, layerSpots[2], layerGreen, 5);
        game.playerLens = test::addSprite(registry, layerSpots[3], layerGreen, 5);
    }
    ~BlinkingPlayerWorld() { UnloadTexture(layerGreen); }
    BlinkingPlayerWorld(const BlinkingPlayerWorld&) = delete;
    BlinkingPlayerWorld& operator=(const BlinkingPlayerWorld&) = delete;

    // Which of the four layer spots show their green square.
    static std::vector<bool> layersShown(const test::Picture& picture) {
        std::vector<bool> shown;
        for (const Vector2 spot : layerSpots) {
            shown.push_back(at(picture, spot) == test::firstGreen);
        }
        return shown;
    }
};

TEST(WorldDrawing, ThePlayersLayersBlinkWithHisBodyAndAHiddenLayerStaysHidden) {
    BlinkingPlayerWorld world;
    world.registry.add(world.game.player, Invincible{.until = 5.0, .timed = true});
    const std::vector<bool> all(4, true);
    const std::vector<bool> none(4, false);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const test::Picture picture = world.drawn();
        const bool bodyShown = at(picture, {0, 0}) == test::secondMagenta;
        EXPECT_EQ(bodyShown, frame % 2 == 1) << "the body blinks";
        EXPECT_EQ(BlinkingPlayerWorld::layersShown(picture), bodyShown ? all : none);
    }

    // The arm hidden on its own, as on a ladder, does not come back with the body.
    world.registry.add(world.game.playerArm, Invisible{});
    world.registry.remove<Invincible>(world.game.player);
    const test::Picture after = world.drawn();
    EXPECT_EQ(at(after, {0, 0}), test::secondMagenta);
    EXPECT_EQ(BlinkingPlayerWorld::layersShown(after), (std::vector<bool>{false, true, true, true}));
}

TEST(WorldDrawing, QueuedShapesAreDrawnFilledOrAsOutlinesOfTheirThickness) {
    test::SmallDrawnWorld world;
    Registry& registry = world.registry;
    const Color white = test::outlineWhite;
    debugDraw(registry, DebugRectangle{.min = {60, -40}, .max = {80, -20}, .thickness = 2, .color = white});
    debugDraw(registry, DebugCircle{.centre = {-70, -30}, .radius = 6, .filled = true, .color = white});
    debugDraw(registry, DebugLine{.start = {-20, -60}, .end = {20, -60}, .thickness = 2, .color = white});
    debugDraw(registry, DebugText{.text = "stunned", .position = {60, 20}, .color = white});
    const test::Picture picture = world.drawn();

    EXPECT_EQ(at(picture, {61, -30}), white); // inside the 2-pixel outline
    EXPECT_EQ(at(picture, {70, -30}), test::layerBlue);
    EXPECT_EQ(at(picture, {-70, -30}), white);
    EXPECT_EQ(at(picture, {0, -60}), white);
    EXPECT_EQ(at(picture, {0, -62}), test::layerBlue);
    EXPECT_GT(test::countOf(picture, white, test::screenX(60), test::screenY(20), 200, 60), 20);
}

TEST(WorldDrawing, OutlinesAreWhiteForBodiesTheQuadtreeWasBuiltFromAndRedForLaterOnes) {
    test::SmallDrawnWorld world;
    test::registerGroundFlagsHolder(world.registry);
    world.registry.add(world.game.player, test::GroundFlagsHolder{});
    PhysicsWorld::step(world.registry, world.game.player, 0.0, 0.0f);
    test::addStillBody(world.registry, {40, -40}, {16, 16}); // left edge at screen x 1152
    world.registry.context<DrawList>().showBodyOutlines = true;
    const test::Picture picture = world.drawn();
    EXPECT_GT(playerOutline(picture, test::outlineWhite), 0);
    EXPECT_EQ(playerOutline(picture, test::outlineRed), 0);
    EXPECT_GT(countOf(picture, test::outlineRed, 1140, 280, 20, 40), 0);
    EXPECT_EQ(countOf(picture, test::outlineWhite, 1140, 280, 20, 40), 0);
}

TEST(WorldDrawing, AFogCoversItsBoxInBlackAndFadesOnTheRealClock) {
    test::SmallDrawnWorld world;
    Registry& registry = world.registry;
    constexpr Color black{0, 0, 0, 255};
    // Over the blue layer, from world (48, -48) to (80, -32).
    const Entity hiding = test::addStillBody(registry, {64, -40}, {32, 16});
    registry.add(hiding, FogOfWar{});
    const test::Picture hidden = world.drawn();
    EXPECT_EQ(at(hidden, {49, -47}), black);
    EXPECT_EQ(at(hidden, {79, -33}), black);
    EXPECT_EQ(at(hidden, {81, -40}), test::layerBlue);
    EXPECT_EQ(at(hidden, {64, -49}), test::layerBlue);
    EXPECT_EQ(at(hidden, {47, -40}), test::layerBlue);
    EXPECT_EQ(at(hidden, {64, -31}), test::layerBlue);

    // Half a second before its fade ends on the frame's real clock, while
    // game time lags far behind, the fog lets half the layer through.
    world.game.realClock = 10.0;
    FogOfWar& fog = registry.get<FogOfWar>(hiding);
    fog.state = FogOfWarState::destroyed;
    fog.isRevealing = true;
    fog.revealEnd = 10.5;
    const Color fading = at(world.drawn(), {64, -40});
    EXPECT_EQ(fading.r, 0);
    EXPECT_NEAR(fading.b, test::layerBlue.b / 2, 2);

    fog.isRevealing = false;
    fog.revealEnd = 0.0;
    EXPECT_EQ(at(world.drawn(), {64, -40}), test::layerBlue);
}

} // namespace
} // namespace zvz
