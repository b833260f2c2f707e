// The world as the window shows it: a small world built directly (a baked
// level layer, sprites over it, a tinted body, the player), the camera
// snapped onto the player, and the world pass drawn into a picture of the
// window's size. The window itself stays small, in a corner where it covers
// nothing the other tests read of their games' windows.
#include "app/camera.hpp"
#include "app/world-drawing.hpp"
#include "state-machine/debug-draw-queue.hpp"
#include "support/drawn-world.hpp"
#include "support/driver-leaks.hpp"
#include "support/physics-bodies.hpp"
#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <raylib.h>
#include <unistd.h>
#include <X11/keysym.h>

namespace zvz {
namespace {

constexpr uint32_t layerBlue = 0x000080;
constexpr uint32_t layerRed = 0xFF0000;
constexpr uint32_t spriteYellow = 0xFFFF00;
constexpr uint32_t firstGreen = 0x00FF00;
constexpr uint32_t secondMagenta = 0xFF00FF;
constexpr uint32_t tintCyan = 0x00FFFF;
constexpr uint32_t queuedWhite = 0xFFFFFF;
constexpr uint32_t outlineRed = 0xE62937;

Color colourOf(uint32_t rgb) {
    return {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
            static_cast<unsigned char>(rgb), 255};
}

Texture2D filledTexture(int width, int height, uint32_t rgb) {
    Image image = GenImageColor(width, height, colourOf(rgb));
    const Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

// World pixel (x, y) on the screen, with the camera's target at the world's
// origin at zoom 6.
int screenX(float x) {
    return 960 + static_cast<int>(x * 6);
}
int screenY(float y) {
    return 540 + static_cast<int>(y * 6);
}

class WorldDrawing : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(64, 64, "Zevu Vuziduzu ZOZ");
        SetWindowPosition(1850, 0);
        target = LoadRenderTexture(1920, 1080);
    }
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        CloseWindow();
    }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady()) << "drawing tests need a display (run them under Xvfb)";
        ASSERT_TRUE(probe.connected());
        ASSERT_TRUE(probe.find("Zevu Vuziduzu ZOZ", getpid()));

        test::prepareWorldDrawing(game, {640, 360});

        // The level's layer as the level build bakes it: one texture over the
        // whole level, centred on the origin, a red tile at world (32, 0).
        Image layerImage = GenImageColor(640, 360, colourOf(layerBlue));
        ImageDrawRectangle(&layerImage, 320 + 32, 180, 16, 16, colourOf(layerRed));
        layerTexture = LoadTextureFromImage(layerImage);
        UnloadImage(layerImage);
        test::addSprite(registry, {0, 0}, layerTexture, 0);

        spriteTexture = filledTexture(16, 16, spriteYellow);
        test::addSprite(registry, {-40, 0}, spriteTexture, 5);

        // Two unlayered sprites on one spot: the one stored first is drawn last.
        greenTexture = filledTexture(16, 16, firstGreen);
        magentaTexture = filledTexture(16, 16, secondMagenta);
        test::addSprite(registry, {-40, 40}, greenTexture, std::nullopt);
        test::addSprite(registry, {-40, 40}, magentaTexture, std::nullopt);

        const Entity tinted = test::addStillBody(registry, {40, 40}, {8, 8});
        registry.add(tinted, Tint{colourOf(tintCyan)});

        game.player = test::addStillBody(registry, {0, 0}, {16, 32});
        Camera::snap(game);
    }

    void TearDown() override {
        UnloadImage(picture);
        UnloadTexture(layerTexture);
        UnloadTexture(spriteTexture);
        UnloadTexture(greenTexture);
        UnloadTexture(magentaTexture);
    }

    // One frame as the game draws it while the world is shown, into the
    // picture; the window's own frame ends it, reading the window's events.
    void drawFrame(bool keepPicture = true) {
        BeginDrawing();
        BeginTextureMode(target);
        ClearBackground(BLACK);
        drawWorld(game);
        EndTextureMode();
        ClearBackground(BLACK);
        EndDrawing();
        if (!keepPicture) {
            return;
        }
        UnloadImage(picture);
        picture = LoadImageFromTexture(target.texture);
        // Render textures are stored bottom row first.
        ImageFlipVertical(&picture);
    }

    uint32_t pixelAt(int x, int y) const {
        const Color colour = GetImageColor(picture, x, y);
        return static_cast<uint32_t>(colour.r) << 16 | static_cast<uint32_t>(colour.g) << 8 | colour.b;
    }

    // The colour at a world point in the last drawn frame.
    bool showsAt(uint32_t rgb, Vector2 world) const {
        return pixelAt(screenX(world.x), screenY(world.y)) == rgb;
    }

    int countPixelsOf(uint32_t rgb, int x, int y, int width, int height) const {
        int found = 0;
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                found += pixelAt(column, row) == rgb ? 1 : 0;
            }
        }
        return found;
    }

    static RenderTexture2D target;

    Game game;
    Registry& registry = game.registry;
    XWindowProbe probe;
    Image picture{};
    Texture2D layerTexture{};
    Texture2D spriteTexture{};
    Texture2D greenTexture{};
    Texture2D magentaTexture{};
};

RenderTexture2D WorldDrawing::target{};

TEST_F(WorldDrawing, TheLayerSpritesAndTintsStandWhereTheCameraPutsThem) {
    drawFrame();
    drawFrame();
    EXPECT_TRUE(showsAt(layerBlue, {100, 50}));
    EXPECT_TRUE(showsAt(layerRed, {40, 8}));
    EXPECT_TRUE(showsAt(layerBlue, {30, 8}));
    EXPECT_TRUE(showsAt(spriteYellow, {-40, 0}));
    EXPECT_TRUE(showsAt(firstGreen, {-40, 40}));
    EXPECT_TRUE(showsAt(tintCyan, {40, 40}));
    // The player has no sprite: the layer shows through its body.
    EXPECT_TRUE(showsAt(layerBlue, {0, 0}));
}

TEST_F(WorldDrawing, TheCameraMovesThePicture) {
    registry.context<PhysicsWorld>().levelBounds = {{-2000, -2000}, {2000, 2000}};
    RigidBody& player = registry.get<RigidBody>(game.player);
    *player.positionX = 40.0f;
    player.updateBounds();
    Camera::snap(game);
    drawFrame();
    drawFrame();
    // The red tile at world (40, 8) now stands at the screen's centre column.
    EXPECT_TRUE(showsAt(layerRed, {0, 8}));
    EXPECT_TRUE(showsAt(spriteYellow, {-80, 0}));
}

TEST_F(WorldDrawing, AHiddenLayeredSpriteIsNotDrawnAndQueuedShapesLastOneFrame) {
    registry.add(registry.context<DrawList>().layers->set().dense()[1], Invisible{});
    debugDraw(registry, DebugRectangle{.min = {60, -40}, .max = {70, -30}, .filled = true, .color = WHITE});
    drawFrame();
    EXPECT_TRUE(showsAt(layerBlue, {-40, 0}));
    EXPECT_TRUE(showsAt(queuedWhite, {65, -35}));
    EXPECT_TRUE(registry.context<DebugDrawQueue>().commands.empty());
    drawFrame();
    EXPECT_TRUE(showsAt(layerBlue, {65, -35}));
}

TEST_F(WorldDrawing, TheCKeyTogglesBodyOutlines) {
    // The player's body spans world x -8 to 8; its left edge is at screen x 912.
    const auto outlinePixels = [&] { return countPixelsOf(outlineRed, 900, 520, 20, 40); };
    drawFrame();
    drawFrame();
    ASSERT_EQ(outlinePixels(), 0);

    // Frames are drawn until the window has read each event. Another test's
    // game opening its window takes the keyboard focus, and an event can be
    // lost on the way: one not seen after many frames is sent again. A
    // second press while the key is down counts as a repeat, not a press.
    const auto sendUntil = [&](bool pressed) {
        for (int attempt = 0; attempt < 10 && IsKeyDown(KEY_C) != pressed; ++attempt) {
            probe.sendKey(XK_c, pressed);
            for (int frame = 0; frame < 200 && IsKeyDown(KEY_C) != pressed; ++frame) {
                drawFrame(false);
            }
        }
        return IsKeyDown(KEY_C) == pressed;
    };
    const auto tapC = [&] {
        ASSERT_TRUE(sendUntil(true));
        drawFrame(false); // the first frame that sees the press switches the outlines
        ASSERT_TRUE(sendUntil(false));
        drawFrame();
    };
    tapC();
    // Bodies the quadtree has not seen yet are outlined in red.
    EXPECT_GT(outlinePixels(), 0);
    tapC();
    EXPECT_EQ(outlinePixels(), 0);
}

TEST_F(WorldDrawing, OutlinesAreWhiteForBodiesTheQuadtreeWasBuiltFromAndRedForLaterOnes) {
    test::registerGroundFlagsHolder(registry);
    registry.add(game.player, test::GroundFlagsHolder{});
    PhysicsWorld::step(registry, game.player, 0.0, 0.0f);
    test::addStillBody(registry, {40, -40}, {16, 16}); // left edge at screen x 1152
    registry.context<DrawList>().showBodyOutlines = true;
    drawFrame();
    EXPECT_GT(countPixelsOf(0xFFFFFF, 900, 520, 20, 40), 0);
    EXPECT_EQ(countPixelsOf(outlineRed, 900, 520, 20, 40), 0);
    EXPECT_GT(countPixelsOf(outlineRed, 1140, 280, 20, 40), 0);
    EXPECT_EQ(countPixelsOf(0xFFFFFF, 1140, 280, 20, 40), 0);
}

} // namespace
} // namespace zvz
