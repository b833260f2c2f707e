// The world as the window shows it: a small world built directly (a baked
// level layer, sprites over it, a tinted body, the player), the camera
// snapped onto the player, frames drawn by the game's own frame drawing and
// read back from the X server's image of the window.
#include "app/camera.hpp"
#include "app/context-records.hpp"
#include "app/debug-drawing.hpp"
#include "app/draw-list.hpp"
#include "app/frame-drawing.hpp"
#include "assets/game-font.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/debug-draw-queue.hpp"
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
        InitWindow(1920, 1080, "Zevu Vuziduzu ZOZ");
    }
    static void TearDownTestSuite() { CloseWindow(); }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady()) << "drawing tests need a display (run them under Xvfb)";
        ASSERT_TRUE(probe.connected());
        ASSERT_TRUE(probe.find("Zevu Vuziduzu ZOZ", getpid()));

        registerContextRecords(game);
        registry.setContext(GameFont{GetFontDefault()});
        PhysicsWorld::create(registry, {640, 360});
        createDrawList(game);
        createDebugDrawQueue(game);

        // The level's layer as the level build bakes it: one texture over the
        // whole level, centred on the origin, a red tile at world (32, 0).
        Image layerImage = GenImageColor(640, 360, colourOf(layerBlue));
        ImageDrawRectangle(&layerImage, 320 + 32, 180, 16, 16, colourOf(layerRed));
        layerTexture = LoadTextureFromImage(layerImage);
        UnloadImage(layerImage);
        const Entity layer = spriteAt({0, 0}, {640, 360}, layerTexture);
        registry.add(layer, DrawLayerComponent{.layer = 0, .order = nextDrawOrder(registry)});

        spriteTexture = filledTexture(16, 16, spriteYellow);
        const Entity sprite = spriteAt({-40, 0}, {16, 16}, spriteTexture);
        registry.add(sprite, DrawLayerComponent{.layer = 5, .order = nextDrawOrder(registry)});

        // Two unlayered sprites on one spot: the one stored first is drawn last.
        greenTexture = filledTexture(16, 16, firstGreen);
        magentaTexture = filledTexture(16, 16, secondMagenta);
        spriteAt({-40, 40}, {16, 16}, greenTexture);
        spriteAt({-40, 40}, {16, 16}, magentaTexture);

        const Entity tinted = bodyAt({40, 40}, {8, 8});
        registry.add(tinted, Tint{colourOf(tintCyan)});

        game.player = bodyAt({0, 0}, {16, 32});
        Camera::snap(game);
    }

    void TearDown() override {
        UnloadTexture(layerTexture);
        UnloadTexture(spriteTexture);
        UnloadTexture(greenTexture);
        UnloadTexture(magentaTexture);
    }

    Entity bodyAt(Vector2 position, Vector2 size) {
        const Entity entity = registry.create();
        registry.context<PhysicsWorld>().addBody(entity, position, 1.0f,
                                                 BodyDef{rectangleShape(size), 1.0f, 0.0f, true, false});
        return entity;
    }

    Entity spriteAt(Vector2 position, Vector2 size, Texture2D texture) {
        const Entity entity = bodyAt(position, size);
        registry.add(entity, TextureComponent{.texture = texture});
        return entity;
    }

    // The colour at a world point after the last drawn frame.
    bool showsAt(uint32_t rgb, Vector2 world) const {
        return probe.countPixelsOf(rgb, screenX(world.x), screenY(world.y), 1, 1) == 1;
    }

    Game game;
    Registry& registry = game.registry;
    XWindowProbe probe;
    Texture2D layerTexture{};
    Texture2D spriteTexture{};
    Texture2D greenTexture{};
    Texture2D magentaTexture{};
};

TEST_F(WorldDrawing, TheLayerSpritesAndTintsStandWhereTheCameraPutsThem) {
    drawFrame(game);
    drawFrame(game);
    EXPECT_TRUE(showsAt(layerBlue, {100, 50}));
    EXPECT_TRUE(showsAt(layerRed, {40, 8}));
    EXPECT_TRUE(showsAt(layerBlue, {30, 8}));
    EXPECT_TRUE(showsAt(spriteYellow, {-40, 0}));
    EXPECT_TRUE(showsAt(firstGreen, {-40, 40}));
    EXPECT_TRUE(showsAt(tintCyan, {40, 40}));
    // The player has no sprite: the layer shows through its body.
    EXPECT_TRUE(showsAt(layerBlue, {0, 0}));
    EXPECT_GT(probe.countLitPixels(0, 1035, 200, 30), 0); // the frame-rate counter
}

TEST_F(WorldDrawing, TheCameraMovesThePicture) {
    registry.context<PhysicsWorld>().levelBounds = {{-2000, -2000}, {2000, 2000}};
    RigidBody& player = registry.get<RigidBody>(game.player);
    *player.positionX = 40.0f;
    player.updateBounds();
    Camera::snap(game);
    drawFrame(game);
    drawFrame(game);
    // The red tile at world (40, 8) now stands at the screen's centre column.
    EXPECT_TRUE(showsAt(layerRed, {0, 8}));
    EXPECT_TRUE(showsAt(spriteYellow, {-80, 0}));
}

TEST_F(WorldDrawing, AHiddenLayeredSpriteIsNotDrawnAndQueuedShapesLastOneFrame) {
    registry.add(registry.context<DrawList>().layers->set().dense()[1], Invisible{});
    debugDraw(registry, DebugRectangle{.min = {60, -40}, .max = {70, -30}, .filled = true, .color = WHITE});
    drawFrame(game);
    EXPECT_TRUE(showsAt(layerBlue, {-40, 0}));
    EXPECT_TRUE(showsAt(queuedWhite, {65, -35}));
    EXPECT_TRUE(registry.context<DebugDrawQueue>().commands.empty());
    drawFrame(game);
    EXPECT_TRUE(showsAt(layerBlue, {65, -35}));
}

TEST_F(WorldDrawing, TheCKeyTogglesBodyOutlines) {
    // The player's body spans world x -8 to 8; its left edge is at screen x 912.
    const auto outlinePixels = [&] { return probe.countPixelsOf(outlineRed, 900, 520, 20, 40); };
    drawFrame(game);
    drawFrame(game);
    ASSERT_EQ(outlinePixels(), 0);

    const auto tapC = [&] {
        probe.sendKey(XK_c, true);
        drawFrame(game); // the press arrives while this frame ends
        probe.sendKey(XK_c, false);
        drawFrame(game); // drawn with the outlines switched
        drawFrame(game);
    };
    tapC();
    // Bodies the quadtree has not seen yet are outlined in red.
    EXPECT_GT(outlinePixels(), 0);
    tapC();
    EXPECT_EQ(outlinePixels(), 0);
}

} // namespace
} // namespace zvz
